// The scripting class "ZMK.VekEntryLookupInfo".
#pragma once

#include "base/vekentrylookupinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryLookupInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryLookupInfo::LookupSearch,
                    ZMK_ENTRY_INFO_LOOKUP_SEARCH_METHOD_NAME);
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryLookupInfo::LookupIntrp,
                    ZMK_ENTRY_INFO_LOOKUP_INTRP_METHOD_NAME);
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryLookupInfo::LookupExtrp,
                    ZMK_ENTRY_INFO_LOOKUP_EXTRP_METHOD_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryLookupInfo, ZMK_CORE::VekEntryLookupInfoCOS);

namespace ZMK_CORE {

class VekEntryLookupInfoCOS : public EntryInfoKindCOS<VekEntryLookupInfoCOS, VekEntryLookupInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 3> kEnumerations{
        &VekEntryLookupInfo::getVekEntryLookupSearchMethodEnum,
        &VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnum,
        &VekEntryLookupInfo::getVekEntryLookupExtrpMethodEnum};

    static void properties(MemberTable<VekEntryLookupInfoCOS>& table);
};

} // namespace ZMK_CORE
