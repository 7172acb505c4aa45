/*
 * Adds a scripted decision to the block entry's match: the shared checks run first, and only a
 * query that passes them reaches the "do_match" method of the entry's peer. The constructors
 * therefore give each entry a peer object, and a copy's peer takes the class of the source's peer.
 * The entry reports the plain block entry's class name for lookup but its own name elsewhere.
 */
#include "c/vekblockentryqz.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekblockentryqzcos.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekBlockEntryQZ);

const ivra::COSClass* peerClassOf(const VekEntry& entry) {
    return entry.getCOSI() != nullptr ? entry.getCOSI()->getClass() : nullptr;
}

} // namespace

VekBlockEntryQZ::VekBlockEntryQZ() {
    adoptCOSI(VekBlockEntryQZCOS::createPeer(this));
}

// The order matters: the base copy comes first, then a peer of the source's class is adopted, and
// only then are the custom values copied, since the properties they belong to exist on a peer of
// that class.
VekBlockEntryQZ::VekBlockEntryQZ(const VekBlockEntryQZ& other) : VekBlockEntry(other) {
    adoptCOSI(VekBlockEntryQZCOS::createPeer(this, peerClassOf(other)));
    setCustomClassProps(other);
}

VekBlockEntryQZ& VekBlockEntryQZ::operator=(const VekBlockEntryQZ& other) {
    VekBlockEntry::operator=(other);
    return *this;
}

VekBlockEntryQZ::~VekBlockEntryQZ() = default;

VekBlockEntryQZ* VekBlockEntryQZ::getCopy() const {
    return new VekBlockEntryQZ(*this);
}

VekEntry* VekBlockEntryQZ::match(VekEntry* query, const VekControlOptions& opts) {
    auto* cQuery = (query != nullptr && query->isC()) ? dynamic_cast<VekCEntry*>(query) : nullptr;
    if (cQuery == nullptr || matchBlock(query, opts) == nullptr) {
        return nullptr;
    }
    // The script gets the target's integer widths and may answer an entry other than this one, so
    // its result is returned, not `this`.
    VekCEntry* result = callDoMatchInKORLAN(cQuery, opts.charBits, opts.shortBits, opts.intBits,
                                            opts.longBits, opts.longLongBits);
    if (result == nullptr) {
        // Reached only when the script declined; matchBlock has recorded its own reasons for
        // earlier failures.
        if (MissList* misses = missListFor(query, opts.trace)) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::DoMatchFailed));
        }
    }
    return result;
}

const char* VekBlockEntryQZ::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekBlockEntryQZ::getClassName() const {
    return VekBlockEntry::getKorlanClassName();
}

// getClassName gives the same text here as for a plain block entry, so this leading name is what
// tells the two kinds apart in the checksum.
void VekBlockEntryQZ::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekBlockEntry::addCheckSum(md5, flag);
}

const char* VekBlockEntryQZ::getKorlanClassName() {
    return kClassName;
}

const char* VekBlockEntryQZ::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekBlockEntryQZ);
}

} // namespace ZMK_CORE
