#include "base/vekentrysineinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrysineinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_SINE_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_SINE_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntrySineInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntrySineInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::Sine), kFields,
                                         kComparisons};

} // namespace

VekEntrySineInfo::VekEntrySineInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntrySineInfoCOS::createPeer(this));
}

VekEntrySineInfo::VekEntrySineInfo(const VekEntrySineInfo& other) : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntrySineInfoCOS::createPeer(this));
}

VekEntrySineInfo::~VekEntrySineInfo() = default;

VekEntrySineInfo* VekEntrySineInfo::getCopy() const {
    return new VekEntrySineInfo(*this);
}

VekEntrySineInfo::AlgorithmId VekEntrySineInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntrySineInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntrySineInfo::getVekEntrySineInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntrySineInfo::getVekEntrySineInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntrySineInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntrySineInfo);
}

const char* VekEntrySineInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntrySineInfo);
}

const char* VekEntrySineInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
