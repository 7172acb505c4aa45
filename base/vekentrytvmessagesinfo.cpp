#include "base/vekentrytvmessagesinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrytvmessagesinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_TV_MESSAGES_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_TV_MESSAGES_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryTVMessagesInfo::ZMKTVMSGS_UNSPECIFIED, false},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryTVMessagesInfo::ZMKTVMSGS_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::TVMessages),
                                         kFields, kComparisons};

} // namespace

VekEntryTVMessagesInfo::VekEntryTVMessagesInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryTVMessagesInfoCOS::createPeer(this));
}

VekEntryTVMessagesInfo::VekEntryTVMessagesInfo(const VekEntryTVMessagesInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryTVMessagesInfoCOS::createPeer(this));
}

VekEntryTVMessagesInfo::~VekEntryTVMessagesInfo() = default;

VekEntryTVMessagesInfo* VekEntryTVMessagesInfo::getCopy() const {
    return new VekEntryTVMessagesInfo(*this);
}

VekEntryTVMessagesInfo::AlgorithmId VekEntryTVMessagesInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryTVMessagesInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryTVMessagesInfo::getVekEntryTVMessagesInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryTVMessagesInfo::getVekEntryInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryTVMessagesInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryTVMessagesInfo);
}

const char* VekEntryTVMessagesInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryTVMessagesInfo);
}

const char* VekEntryTVMessagesInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
