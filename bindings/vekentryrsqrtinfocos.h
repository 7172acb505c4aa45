// The scripting class "ZMK.VekEntryRsqrtInfo".
#pragma once

#include "base/vekentryrsqrtinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryRsqrtInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRsqrtInfo::AlgorithmId, ZMK_ENTRY_INFO_RSQRT_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRsqrtInfo, ZMK_CORE::VekEntryRsqrtInfoCOS);

namespace ZMK_CORE {

class VekEntryRsqrtInfoCOS
    : public COSBinding<VekEntryRsqrtInfoCOS, VekEntryRsqrtInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
