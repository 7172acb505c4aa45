#include "base/vekentryrsqrtinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryrsqrtinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_RSQRT_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_RSQRT_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryRsqrtInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryRsqrtInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::Rsqrt), kFields,
                                         kComparisons};

} // namespace

VekEntryRsqrtInfo::VekEntryRsqrtInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryRsqrtInfoCOS::createPeer(this));
}

VekEntryRsqrtInfo::VekEntryRsqrtInfo(const VekEntryRsqrtInfo& other) : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryRsqrtInfoCOS::createPeer(this));
}

VekEntryRsqrtInfo::~VekEntryRsqrtInfo() = default;

VekEntryRsqrtInfo* VekEntryRsqrtInfo::getCopy() const {
    return new VekEntryRsqrtInfo(*this);
}

VekEntryRsqrtInfo::AlgorithmId VekEntryRsqrtInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryRsqrtInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryRsqrtInfo::getVekEntryRsqrtInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryRsqrtInfo::getVekEntryRsqrtInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryRsqrtInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryRsqrtInfo);
}

const char* VekEntryRsqrtInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryRsqrtInfo);
}

const char* VekEntryRsqrtInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
