/*
 * Keeps a single algorithm number and leaves its matching to the table-driven base, steered by
 * constant tables: kFields describes the value and its default, kComparisons says how it is
 * compared, and kKind hands both to the constructor with the stamped id. The accessors reach the
 * value by its index in kFields. Each object gets its own scripting peer, whether constructed
 * fresh or copied.
 */
#include "base/vekentryblasinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryblasinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_BLAS_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_BLAS_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryBLASInfo::ZMK_UNSPECIFIED, true},
};

// The wildcard value is also the field's default, so a fresh object carries the wildcard until
// setAlgoId changes it.
constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryBLASInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::BLAS), kFields,
                                         kComparisons};

} // namespace

VekEntryBLASInfo::VekEntryBLASInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryBLASInfoCOS::createPeer(this));
}

VekEntryBLASInfo::VekEntryBLASInfo(const VekEntryBLASInfo& other) : TableDrivenEntryInfo(other) {
    // The base's copy constructor has already installed a peer of the base class, so this
    // replacement has to come after it.
    adoptCOSI(VekEntryBLASInfoCOS::createPeer(this));
}

VekEntryBLASInfo::~VekEntryBLASInfo() = default;

VekEntryBLASInfo* VekEntryBLASInfo::getCopy() const {
    return new VekEntryBLASInfo(*this);
}

VekEntryBLASInfo::AlgorithmId VekEntryBLASInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryBLASInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryBLASInfo::getVekEntryBLASInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryBLASInfo::getVekEntryBLASInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryBLASInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryBLASInfo);
}

const char* VekEntryBLASInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryBLASInfo);
}

const char* VekEntryBLASInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
