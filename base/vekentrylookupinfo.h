// The lookup information: search, interpolation and extrapolation methods,
// each with its own unspecified value as wildcard.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryLookupInfo : public TableDrivenEntryInfo {
public:
    enum LookupSearch : std::int32_t {
        ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD(ZMK_ENTRY_INFO_ENUMERATOR)
    };

    enum LookupIntrp : std::int32_t {
        ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD(ZMK_ENTRY_INFO_ENUMERATOR)
    };

    enum LookupExtrp : std::int32_t {
        ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD(ZMK_ENTRY_INFO_ENUMERATOR)
    };

    // Defaults: SearchMethod ZMK_LOOKUP_SEARCH_UNSPECIFIED, IntrpMethod
    // ZMK_LOOKUP_INTRP_UNSPECIFIED, ExtrpMethod ZMK_LOOKUP_EXTRP_UNSPECIFIED.
    VekEntryLookupInfo();
    VekEntryLookupInfo(const VekEntryLookupInfo& other);
    VekEntryLookupInfo& operator=(const VekEntryLookupInfo& other) = default;
    ~VekEntryLookupInfo() override;

    VekEntryLookupInfo* getCopy() const override;

    LookupSearch getSearchMethod() const;
    void setSearchMethod(LookupSearch value);
    LookupIntrp getIntrpMethod() const;
    void setIntrpMethod(LookupIntrp value);
    LookupExtrp getExtrpMethod() const;
    void setExtrpMethod(LookupExtrp value);

    // "ZmkVekEntryLookupSearchMethod", registered on first use.
    static ivra::COSDataTypePtr getVekEntryLookupSearchMethodEnum();
    // The registered name of the SearchMethod value; empty for a number
    // that is none.
    std::string getVekEntryLookupSearchMethodEnumAsString() const;
    // "ZmkVekEntryLookupIntrpMethod", registered on first use.
    static ivra::COSDataTypePtr getVekEntryLookupIntrpMethodEnum();
    // The registered name of the IntrpMethod value; empty for a number
    // that is none.
    std::string getVekEntryLookupIntrpMethodEnumAsString() const;
    // "ZmkVekEntryLookupExtrpMethod", registered on first use.
    static ivra::COSDataTypePtr getVekEntryLookupExtrpMethodEnum();
    // The registered name of the ExtrpMethod value; empty for a number
    // that is none.
    std::string getVekEntryLookupExtrpMethodEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
