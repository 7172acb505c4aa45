#include "base/vekentryrecipinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryrecipinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_RECIP_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_RECIP_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryRecipInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryRecipInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::Recip), kFields,
                                         kComparisons};

} // namespace

VekEntryRecipInfo::VekEntryRecipInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryRecipInfoCOS::createPeer(this));
}

VekEntryRecipInfo::VekEntryRecipInfo(const VekEntryRecipInfo& other) : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryRecipInfoCOS::createPeer(this));
}

VekEntryRecipInfo::~VekEntryRecipInfo() = default;

VekEntryRecipInfo* VekEntryRecipInfo::getCopy() const {
    return new VekEntryRecipInfo(*this);
}

VekEntryRecipInfo::AlgorithmId VekEntryRecipInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryRecipInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryRecipInfo::getVekEntryRecipInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryRecipInfo::getVekEntryRecipInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryRecipInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryRecipInfo);
}

const char* VekEntryRecipInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryRecipInfo);
}

const char* VekEntryRecipInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
