#include "base/vekentryzcfcninfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryzcfcninfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_ZCFCN_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_ZCFCN_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryZCFCNInfo::DIR_FALLING_ZERO_CROSSING, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Exact, 0, nullptr},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::ZCFCN), kFields,
                                         kComparisons};

} // namespace

VekEntryZCFCNInfo::VekEntryZCFCNInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryZCFCNInfoCOS::createPeer(this));
}

VekEntryZCFCNInfo::VekEntryZCFCNInfo(const VekEntryZCFCNInfo& other) : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryZCFCNInfoCOS::createPeer(this));
}

VekEntryZCFCNInfo::~VekEntryZCFCNInfo() = default;

VekEntryZCFCNInfo* VekEntryZCFCNInfo::getCopy() const {
    return new VekEntryZCFCNInfo(*this);
}

VekEntryZCFCNInfo::AlgorithmId VekEntryZCFCNInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryZCFCNInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryZCFCNInfo::getVekEntryZCFCNInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

const char* VekEntryZCFCNInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryZCFCNInfo);
}

const char* VekEntryZCFCNInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryZCFCNInfo);
}

const char* VekEntryZCFCNInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
