/*
 * Serves matrix products by turning a query into a concrete entry whose constants follow the
 * classic BLAS argument order. Matching and validation are handed to VekBlasRoutine, which does
 * the work for this class with the form fixed to Blas. The class itself supplies the miss record
 * and keeps in m_spec the routine read by the latest match that got as far as an implementation
 * name.
 */
#include "c/vekblasentrygenerator.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekblasentrygeneratorcos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {
constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekBlasEntryGenerator);
}

VekBlasEntryGenerator::VekBlasEntryGenerator(EntryImplType kind, int priority,
                                             OperationType operation, const char* genCallback,
                                             const char* genFileName)
    : VekCOperationEntry(kind, priority, operation, genCallback, genFileName) {
    adoptCOSI(VekBlasEntryGeneratorCOS::createPeer(this));
}

// The base class copies the key, the arguments and the rest; m_spec is not taken from the other
// object, since a match computes it again.
VekBlasEntryGenerator::VekBlasEntryGenerator(const VekBlasEntryGenerator& other)
    : VekCOperationEntry(other) {
    adoptCOSI(VekBlasEntryGeneratorCOS::createPeer(this));
}

VekBlasEntryGenerator& VekBlasEntryGenerator::operator=(const VekBlasEntryGenerator& other) {
    VekCOperationEntry::operator=(other);
    // The routine belonged to a match of the former contents, so it does not survive the
    // assignment.
    m_spec = VekBlasRoutine::Unknown;
    return *this;
}

VekBlasEntryGenerator::~VekBlasEntryGenerator() = default;

VekBlasEntryGenerator* VekBlasEntryGenerator::getCopy() const {
    return new VekBlasEntryGenerator(*this);
}

VekEntry* VekBlasEntryGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    return VekBlasRoutine::matchOperation(
        *this, VekBlasRoutine::Blas, query, opts, m_spec, [this, query, &opts] {
            // missListFor may give null, and then nothing is recorded. This callback runs for an
            // unsupported operation or routine; a query that fails later, while the concrete entry
            // is built, returns null without passing through here.
            if (MissList* misses = missListFor(query, opts.trace)) {
                misses->push_back(new MoxMissInfo(MoxMissInfo::UnsupportedBlasKey));
            }
        });
}

tvsvDiagnosticPtr VekBlasEntryGenerator::isValid() {
    return VekBlasRoutine::validateOperationKey(*this);
}

const char* VekBlasEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekBlasEntryGenerator::getClassName() const {
    return VekCOperationEntry::getKorlanClassName();
}

void VekBlasEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    // The class name goes in ahead of the base part, so the checksum depends on the kind of entry
    // as well as on its contents.
    md5.addn(kClassName, std::strlen(kClassName));
    VekCOperationEntry::addCheckSum(md5, flag);
}

const char* VekBlasEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekBlasEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekBlasEntryGenerator);
}

} // namespace ZMK_CORE
