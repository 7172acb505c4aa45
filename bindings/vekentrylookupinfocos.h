// The scripting class "ZMK.VekEntryLookupInfo".
#pragma once

#include "base/vekentrylookupinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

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

class VekEntryLookupInfoCOS
    : public COSBinding<VekEntryLookupInfoCOS, VekEntryLookupInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
