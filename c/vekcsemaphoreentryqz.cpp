#include "c/vekcsemaphoreentryqz.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekcsemaphoreentryqzcos.h"
#include "c/vekcfunctionentry.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCSemaphoreEntryQZ);

const ivra::COSClass* peerClassOf(const VekEntry& entry) {
    return entry.getCOSI() != nullptr ? entry.getCOSI()->getClass() : nullptr;
}

} // namespace

VekCSemaphoreEntryQZ::VekCSemaphoreEntryQZ(EntryImplType kind, int priority,
                                           OperationType operation, const char* genCallback,
                                           const char* genFileName)
    : VekCSemaphoreEntry(kind, priority, operation, genCallback, genFileName, nullptr) {
    adoptCOSI(VekCSemaphoreEntryQZCOS::createPeer(this));
}

VekCSemaphoreEntryQZ::VekCSemaphoreEntryQZ(const VekCSemaphoreEntryQZ& other)
    : VekCSemaphoreEntry(other) {
    adoptCOSI(VekCSemaphoreEntryQZCOS::createPeer(this, peerClassOf(other)));
    setCustomClassProps(other);
}

VekCSemaphoreEntryQZ& VekCSemaphoreEntryQZ::operator=(const VekCSemaphoreEntryQZ& other) {
    VekCSemaphoreEntry::operator=(other);
    return *this;
}

VekCSemaphoreEntryQZ::~VekCSemaphoreEntryQZ() = default;

VekCSemaphoreEntryQZ* VekCSemaphoreEntryQZ::getCopy() const {
    return new VekCSemaphoreEntryQZ(*this);
}

VekEntry* VekCSemaphoreEntryQZ::match(VekEntry* query, const VekControlOptions& opts) {
    auto* cQuery = (query != nullptr && query->isC()) ? dynamic_cast<VekCEntry*>(query) : nullptr;
    if (cQuery == nullptr || VekCSemaphoreEntry::match(query, opts) == nullptr) {
        return nullptr;
    }
    VekCEntry* result = domatch(cQuery, opts.charBits, opts.shortBits, opts.intBits, opts.longBits,
                                opts.longLongBits);
    if (result == nullptr) {
        if (MissList* misses = missListFor(query, opts.trace)) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::DoMatchFailed));
        }
    }
    return result;
}

VekCEntry* VekCSemaphoreEntryQZ::domatch(VekCEntry* query, short charBits, short shortBits,
                                         short intBits, short longBits, short longLongBits) {
    return callDoMatchInKORLAN(query, charBits, shortBits, intBits, longBits, longLongBits);
}

const char* VekCSemaphoreEntryQZ::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCSemaphoreEntryQZ::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

void VekCSemaphoreEntryQZ::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCSemaphoreEntry::addCheckSum(md5, flag);
}

const char* VekCSemaphoreEntryQZ::getKorlanClassName() {
    return kClassName;
}

const char* VekCSemaphoreEntryQZ::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCSemaphoreEntryQZ);
}

} // namespace ZMK_CORE
