/*
 * Hands matching and validation to VekBlasRoutine with the CBlas convention, and keeps in m_spec
 * the routine that the last match found. All other state lives in the operation entry base. The
 * class answers to two names: getClassName gives the base's name, so operator queries find it,
 * while getEntryClassName and the checksum use its own.
 */
#include "c/vekcblasentrygenerator.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekcblasentrygeneratorcos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {
constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCBlasEntryGenerator);
}

VekCBlasEntryGenerator::VekCBlasEntryGenerator(EntryImplType kind, int priority,
                                               OperationType operation, const char* genCallback,
                                               const char* genFileName)
    : VekCOperationEntry(kind, priority, operation, genCallback, genFileName) {
    adoptCOSI(VekCBlasEntryGeneratorCOS::createPeer(this));
}

VekCBlasEntryGenerator::VekCBlasEntryGenerator(const VekCBlasEntryGenerator& other)
    : VekCOperationEntry(other) {
    // Only the base part is copied. m_spec starts as Unknown, because it tells of a match made by
    // the other object.
    adoptCOSI(VekCBlasEntryGeneratorCOS::createPeer(this));
}

VekCBlasEntryGenerator& VekCBlasEntryGenerator::operator=(const VekCBlasEntryGenerator& other) {
    VekCOperationEntry::operator=(other);
    // Assignment forgets the last match just as copying does, so getSpecName answers "UNKNOWN"
    // until this object matches again.
    m_spec = VekBlasRoutine::Unknown;
    return *this;
}

VekCBlasEntryGenerator::~VekCBlasEntryGenerator() = default;

VekCBlasEntryGenerator* VekCBlasEntryGenerator::getCopy() const {
    return new VekCBlasEntryGenerator(*this);
}

VekEntry* VekCBlasEntryGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    return VekBlasRoutine::matchOperation(
        *this, VekBlasRoutine::CBlas, query, opts, m_spec, [this, query, &opts] {
            // Runs only when the matcher reports an unsupported key; without a miss list for this
            // query and trace nothing is recorded.
            if (MissList* misses = missListFor(query, opts.trace)) {
                misses->push_back(new MoxMissInfo(MoxMissInfo::UnsupportedBlasKey));
            }
        });
}

tvsvDiagnosticPtr VekCBlasEntryGenerator::isValid() {
    return VekBlasRoutine::validateOperationKey(*this);
}

const char* VekCBlasEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCBlasEntryGenerator::getClassName() const {
    return VekCOperationEntry::getKorlanClassName();
}

void VekCBlasEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCOperationEntry::addCheckSum(md5, flag);
}

const char* VekCBlasEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekCBlasEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCBlasEntryGenerator);
}

} // namespace ZMK_CORE
