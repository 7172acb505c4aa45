/*
 * Supplies what function entries that generate other entries have in common: construction and
 * copying with a scripting peer of their own class, and two names. One name identifies the
 * generator to scripts and checksums, the other files it with plain function entries, so lookups
 * of function calls arrive here. Its own match refuses them, so a derived class has to override
 * match to serve a call.
 */
#include "c/vekcfunctionentrygenerator.h"

#include "base/scriptingname.h"
#include "bindings/vekcfunctionentrygeneratorcos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {
constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCFunctionEntryGenerator);
}

VekCFunctionEntryGenerator::VekCFunctionEntryGenerator(EntryImplType kind, int priority,
                                                       const char* key, const char* genCallback,
                                                       const char* genFileName)
    : VekCFunctionEntry(kind, priority, key, genCallback, genFileName, false, false) {
    adoptCOSI(VekCFunctionEntryGeneratorCOS::createPeer(this));
}

VekCFunctionEntryGenerator::VekCFunctionEntryGenerator(const VekCFunctionEntryGenerator& other)
    : VekCFunctionEntry(other) {
    adoptCOSI(VekCFunctionEntryGeneratorCOS::createPeer(this));
}

VekCFunctionEntryGenerator&
VekCFunctionEntryGenerator::operator=(const VekCFunctionEntryGenerator& other) {
    VekCFunctionEntry::operator=(other);
    return *this;
}

VekCFunctionEntryGenerator::~VekCFunctionEntryGenerator() = default;

VekCFunctionEntryGenerator* VekCFunctionEntryGenerator::getCopy() const {
    return new VekCFunctionEntryGenerator(*this);
}

// Refuses without reading the query or the options. Inheriting the function entry's match instead
// could hand out the generator itself as a replacement.
VekEntry* VekCFunctionEntryGenerator::match(VekEntry*, const VekControlOptions&) {
    return nullptr;
}

const char* VekCFunctionEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

// The qualifier is needed: an unqualified call would pick this class's own static function and
// change the table bucket.
const char* VekCFunctionEntryGenerator::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

// The base adds its own class name after this one, so a generator and a plain function entry with
// equal properties feed different bytes to the checksum.
void VekCFunctionEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCFunctionEntry::addCheckSum(md5, flag);
}

const char* VekCFunctionEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekCFunctionEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCFunctionEntryGenerator);
}

} // namespace ZMK_CORE
