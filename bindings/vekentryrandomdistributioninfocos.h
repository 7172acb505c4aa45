// The scripting class "ZMK.VekEntryRandomDistributionInfo".
#pragma once

#include "base/vekentryrandomdistributioninfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryRandomDistributionInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRandomDistributionInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRandomDistributionInfo,
                    ZMK_CORE::VekEntryRandomDistributionInfoCOS);

namespace ZMK_CORE {

class VekEntryRandomDistributionInfoCOS
    : public COSBinding<VekEntryRandomDistributionInfoCOS, VekEntryRandomDistributionInfo,
                        VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
