#include "base/vekentrylookupinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrylookupinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kLookupSearchValues[] = {
    ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kLookupSearchEnum(ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD_NAME,
                                                 kLookupSearchValues);

constexpr EntryInfoEnumeration::Value kLookupIntrpValues[] = {
    ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kLookupIntrpEnum(ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD_NAME,
                                                kLookupIntrpValues);

constexpr EntryInfoEnumeration::Value kLookupExtrpValues[] = {
    ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kLookupExtrpEnum(ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD_NAME,
                                                kLookupExtrpValues);

enum Field : std::size_t { kSearchMethodField, kIntrpMethodField, kExtrpMethodField };

constexpr EntryInfoField kFields[] = {
    {"SearchMethod", &kLookupSearchEnum, VekEntryLookupInfo::ZMK_LOOKUP_SEARCH_UNSPECIFIED, true},
    {"IntrpMethod", &kLookupIntrpEnum, VekEntryLookupInfo::ZMK_LOOKUP_INTRP_UNSPECIFIED, true},
    {"ExtrpMethod", &kLookupExtrpEnum, VekEntryLookupInfo::ZMK_LOOKUP_EXTRP_UNSPECIFIED, true},
};

constexpr EntryInfoComparison kComparisons[] = {
    {kExtrpMethodField, EntryInfoComparison::Wildcard,
     VekEntryLookupInfo::ZMK_LOOKUP_EXTRP_UNSPECIFIED, "ExtrapolationMethod"},
    {kIntrpMethodField, EntryInfoComparison::Wildcard,
     VekEntryLookupInfo::ZMK_LOOKUP_INTRP_UNSPECIFIED, "InterpolationMethod"},
    {kSearchMethodField, EntryInfoComparison::Wildcard,
     VekEntryLookupInfo::ZMK_LOOKUP_SEARCH_UNSPECIFIED, "SearchMethod"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::Lookup), kFields,
                                         kComparisons};

} // namespace

VekEntryLookupInfo::VekEntryLookupInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryLookupInfoCOS::createPeer(this));
}

VekEntryLookupInfo::VekEntryLookupInfo(const VekEntryLookupInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryLookupInfoCOS::createPeer(this));
}

VekEntryLookupInfo::~VekEntryLookupInfo() = default;

VekEntryLookupInfo* VekEntryLookupInfo::getCopy() const {
    return new VekEntryLookupInfo(*this);
}

VekEntryLookupInfo::LookupSearch VekEntryLookupInfo::getSearchMethod() const {
    return static_cast<LookupSearch>(field(kSearchMethodField));
}

void VekEntryLookupInfo::setSearchMethod(LookupSearch value) {
    setField(kSearchMethodField, value);
}

VekEntryLookupInfo::LookupIntrp VekEntryLookupInfo::getIntrpMethod() const {
    return static_cast<LookupIntrp>(field(kIntrpMethodField));
}

void VekEntryLookupInfo::setIntrpMethod(LookupIntrp value) {
    setField(kIntrpMethodField, value);
}

VekEntryLookupInfo::LookupExtrp VekEntryLookupInfo::getExtrpMethod() const {
    return static_cast<LookupExtrp>(field(kExtrpMethodField));
}

void VekEntryLookupInfo::setExtrpMethod(LookupExtrp value) {
    setField(kExtrpMethodField, value);
}

ivra::COSDataTypePtr VekEntryLookupInfo::getVekEntryLookupSearchMethodEnum() {
    return kLookupSearchEnum.registerType();
}

std::string VekEntryLookupInfo::getVekEntryLookupSearchMethodEnumAsString() const {
    return kLookupSearchEnum.nameOf(getSearchMethod());
}

ivra::COSDataTypePtr VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnum() {
    return kLookupIntrpEnum.registerType();
}

std::string VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnumAsString() const {
    return kLookupIntrpEnum.nameOf(getIntrpMethod());
}

ivra::COSDataTypePtr VekEntryLookupInfo::getVekEntryLookupExtrpMethodEnum() {
    return kLookupExtrpEnum.registerType();
}

std::string VekEntryLookupInfo::getVekEntryLookupExtrpMethodEnumAsString() const {
    return kLookupExtrpEnum.nameOf(getExtrpMethod());
}

const char* VekEntryLookupInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryLookupInfo);
}

const char* VekEntryLookupInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryLookupInfo);
}

const char* VekEntryLookupInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
