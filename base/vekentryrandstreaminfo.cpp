#include "base/vekentryrandstreaminfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryrandstreaminfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_RAND_STREAM_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_RAND_STREAM_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryRandStreamInfo::ZMK_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryRandStreamInfo::ZMK_UNSPECIFIED,
     "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::RandStream),
                                         kFields, kComparisons};

} // namespace

VekEntryRandStreamInfo::VekEntryRandStreamInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryRandStreamInfoCOS::createPeer(this));
}

VekEntryRandStreamInfo::VekEntryRandStreamInfo(const VekEntryRandStreamInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryRandStreamInfoCOS::createPeer(this));
}

VekEntryRandStreamInfo::~VekEntryRandStreamInfo() = default;

VekEntryRandStreamInfo* VekEntryRandStreamInfo::getCopy() const {
    return new VekEntryRandStreamInfo(*this);
}

VekEntryRandStreamInfo::AlgorithmId VekEntryRandStreamInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryRandStreamInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryRandStreamInfo::getVekEntryRandStreamInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryRandStreamInfo::getVekEntryInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryRandStreamInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryRandStreamInfo);
}

const char* VekEntryRandStreamInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryRandStreamInfo);
}

const char* VekEntryRandStreamInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
