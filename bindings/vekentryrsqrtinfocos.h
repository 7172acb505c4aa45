// The scripting class "ZMK.VekEntryRsqrtInfo".
#pragma once

#include "base/vekentryrsqrtinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryRsqrtInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRsqrtInfo::AlgorithmId, ZMK_ENTRY_INFO_RSQRT_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRsqrtInfo, ZMK_CORE::VekEntryRsqrtInfoCOS);

namespace ZMK_CORE {

class VekEntryRsqrtInfoCOS : public EntryInfoKindCOS<VekEntryRsqrtInfoCOS, VekEntryRsqrtInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryRsqrtInfo::getVekEntryRsqrtInfoAlgoEnum};

    static void properties(MemberTable<VekEntryRsqrtInfoCOS>& table);
};

} // namespace ZMK_CORE
