#include "base/vekentrylookupndparaminfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrylookupndparaminfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField, kNumberDimensionsField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryLookupNDParamInfo::ZMK_LINEARLINEAR, true},
    {"NumberDimensions", nullptr, 1, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Exact, 0, "AlgorithmID"},
    {kNumberDimensionsField, EntryInfoComparison::Exact, 0, "NumDimensions"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::LookupNDParam),
                                         kFields, kComparisons};

} // namespace

VekEntryLookupNDParamInfo::VekEntryLookupNDParamInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryLookupNDParamInfoCOS::createPeer(this));
}

VekEntryLookupNDParamInfo::VekEntryLookupNDParamInfo(const VekEntryLookupNDParamInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryLookupNDParamInfoCOS::createPeer(this));
}

VekEntryLookupNDParamInfo::~VekEntryLookupNDParamInfo() = default;

VekEntryLookupNDParamInfo* VekEntryLookupNDParamInfo::getCopy() const {
    return new VekEntryLookupNDParamInfo(*this);
}

VekEntryLookupNDParamInfo::AlgorithmId VekEntryLookupNDParamInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryLookupNDParamInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

int VekEntryLookupNDParamInfo::getNumDimensions() const {
    return field(kNumberDimensionsField);
}

void VekEntryLookupNDParamInfo::setNumDimensions(int value) {
    setField(kNumberDimensionsField, value);
}

ivra::COSDataTypePtr VekEntryLookupNDParamInfo::getVekEntryLookupNDParamInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryLookupNDParamInfo::getVekEntryLookupNDParamInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryLookupNDParamInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryLookupNDParamInfo);
}

const char* VekEntryLookupNDParamInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryLookupNDParamInfo);
}

const char* VekEntryLookupNDParamInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
