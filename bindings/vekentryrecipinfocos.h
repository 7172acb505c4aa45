// The scripting class "ZMK.VekEntryRecipInfo".
#pragma once

#include "base/vekentryrecipinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryRecipInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRecipInfo::AlgorithmId, ZMK_ENTRY_INFO_RECIP_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRecipInfo, ZMK_CORE::VekEntryRecipInfoCOS);

namespace ZMK_CORE {

class VekEntryRecipInfoCOS : public EntryInfoKindCOS<VekEntryRecipInfoCOS, VekEntryRecipInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryRecipInfo::getVekEntryRecipInfoAlgoEnum};

    static void properties(MemberTable<VekEntryRecipInfoCOS>& table);
};

} // namespace ZMK_CORE
