/*
 * Matches a function call in two stages: the inherited function-entry match filters the query
 * first, and only a query that passes it reaches the scripted do_match, which makes the final
 * choice. The second stage runs through domatch, which forwards the query and the target's integer
 * widths to the scripting side. Because the script belongs to the class of the peer, the copy
 * constructor builds the new peer from the source peer's class.
 */
#include "c/vekcfunctionentryqz.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "base/vektracemanager.h"
#include "bindings/vekcfunctionentryqzcos.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCFunctionEntryQZ);

// Null when the entry has no scripting peer, so the caller need not test for one first.
const ivra::COSClass* peerClassOf(const VekEntry& entry) {
    return entry.getCOSI() != nullptr ? entry.getCOSI()->getClass() : nullptr;
}

} // namespace

VekCFunctionEntryQZ::VekCFunctionEntryQZ(EntryImplType kind, int priority, const char* key,
                                         const char* genCallback, const char* genFileName)
    : VekCFunctionEntry(kind, priority, key, genCallback, genFileName, false, false) {
    adoptCOSI(VekCFunctionEntryQZCOS::createPeer(this));
}

VekCFunctionEntryQZ::VekCFunctionEntryQZ(const VekCFunctionEntryQZ& other)
    : VekCFunctionEntry(other) {
    adoptCOSI(VekCFunctionEntryQZCOS::createPeer(this, peerClassOf(other)));
    // Must follow the adoption of the peer: the copied values belong to properties that the peer's
    // class adds, not to the C++ object.
    setCustomClassProps(other);
}

// Unlike the copy constructor, this creates no peer and does not call setCustomClassProps.
VekCFunctionEntryQZ& VekCFunctionEntryQZ::operator=(const VekCFunctionEntryQZ& other) {
    VekCFunctionEntry::operator=(other);
    return *this;
}

VekCFunctionEntryQZ::~VekCFunctionEntryQZ() = default;

VekCFunctionEntryQZ* VekCFunctionEntryQZ::getCopy() const {
    return new VekCFunctionEntryQZ(*this);
}

VekEntry* VekCFunctionEntryQZ::match(VekEntry* query, const VekControlOptions& opts) {
    // A null query, one that is not C, or one that is not a VekCEntry ends here, before any miss
    // is recorded or script is run.
    auto* cQuery = (query != nullptr && query->isC()) ? dynamic_cast<VekCEntry*>(query) : nullptr;
    if (cQuery == nullptr) {
        return nullptr;
    }
    // The inherited result serves only as a yes or no; the entry that is returned comes from
    // domatch.
    if (VekCFunctionEntry::match(query, opts) == nullptr) {
        return nullptr;
    }
    // Stays null unless this entry's trace and the caller's option are both on, so every push
    // below is guarded by a null test.
    MissList* misses = (doTrace() && opts.trace)
                           ? traceManager()->getMissList(query, query->getCGExpr())
                           : nullptr;
    // Tested ahead of domatch, so the script is not run for a call site that must refuse an
    // in-place implementation.
    if (inPlaceRefusedAt(query)) {
        if (misses != nullptr) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::InPlaceNotSupported));
        }
        return nullptr;
    }
    VekCEntry* result = domatch(cQuery, opts.charBits, opts.shortBits, opts.intBits, opts.longBits,
                                opts.longLongBits);
    if (result == nullptr && misses != nullptr) {
        misses->push_back(new MoxMissInfo(MoxMissInfo::DoMatchFailed));
    }
    return result;
}

VekCEntry* VekCFunctionEntryQZ::domatch(VekCEntry* query, short charBits, short shortBits,
                                        short intBits, short longBits, short longLongBits) {
    return callDoMatchInKORLAN(query, charBits, shortBits, intBits, longBits, longLongBits);
}

const char* VekCFunctionEntryQZ::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCFunctionEntryQZ::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

void VekCFunctionEntryQZ::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCFunctionEntry::addCheckSum(md5, flag);
}

const char* VekCFunctionEntryQZ::getKorlanClassName() {
    return kClassName;
}

const char* VekCFunctionEntryQZ::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCFunctionEntryQZ);
}

} // namespace ZMK_CORE
