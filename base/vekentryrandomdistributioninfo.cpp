#include "base/vekentryrandomdistributioninfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryrandomdistributioninfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryRandomDistributionInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard,
     VekEntryRandomDistributionInfo::ZMK_UNSPECIFIED, "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{
    VekEntryInfo::stampedInfoId(VekEntryInfo::RandomDistribution), kFields, kComparisons};

} // namespace

VekEntryRandomDistributionInfo::VekEntryRandomDistributionInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryRandomDistributionInfoCOS::createPeer(this));
}

VekEntryRandomDistributionInfo::VekEntryRandomDistributionInfo(
    const VekEntryRandomDistributionInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryRandomDistributionInfoCOS::createPeer(this));
}

VekEntryRandomDistributionInfo::~VekEntryRandomDistributionInfo() = default;

VekEntryRandomDistributionInfo* VekEntryRandomDistributionInfo::getCopy() const {
    return new VekEntryRandomDistributionInfo(*this);
}

VekEntryRandomDistributionInfo::AlgorithmId VekEntryRandomDistributionInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryRandomDistributionInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryRandomDistributionInfo::getVekEntryRandomDistributionInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryRandomDistributionInfo::getVekEntryInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryRandomDistributionInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryRandomDistributionInfo);
}

const char* VekEntryRandomDistributionInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryRandomDistributionInfo);
}

const char* VekEntryRandomDistributionInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
