#include "base/vekentryuxengineinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryuxengineinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_UX_ENGINE_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_UX_ENGINE_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryUXEngineInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryUXEngineInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::UXEngine),
                                         kFields, kComparisons};

} // namespace

VekEntryUXEngineInfo::VekEntryUXEngineInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryUXEngineInfoCOS::createPeer(this));
}

VekEntryUXEngineInfo::VekEntryUXEngineInfo(const VekEntryUXEngineInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryUXEngineInfoCOS::createPeer(this));
}

VekEntryUXEngineInfo::~VekEntryUXEngineInfo() = default;

VekEntryUXEngineInfo* VekEntryUXEngineInfo::getCopy() const {
    return new VekEntryUXEngineInfo(*this);
}

VekEntryUXEngineInfo::AlgorithmId VekEntryUXEngineInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryUXEngineInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryUXEngineInfo::getVekEntryInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryUXEngineInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryUXEngineInfo);
}

const char* VekEntryUXEngineInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryUXEngineInfo);
}

const char* VekEntryUXEngineInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
