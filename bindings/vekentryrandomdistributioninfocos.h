// The scripting class "ZMK.VekEntryRandomDistributionInfo".
#pragma once

#include "base/vekentryrandomdistributioninfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryRandomDistributionInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRandomDistributionInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRandomDistributionInfo,
                    ZMK_CORE::VekEntryRandomDistributionInfoCOS);

namespace ZMK_CORE {

class VekEntryRandomDistributionInfoCOS
    : public EntryInfoKindCOS<VekEntryRandomDistributionInfoCOS, VekEntryRandomDistributionInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryRandomDistributionInfo::getVekEntryRandomDistributionInfoAlgoEnum};

    static void properties(MemberTable<VekEntryRandomDistributionInfoCOS>& table);
};

} // namespace ZMK_CORE
