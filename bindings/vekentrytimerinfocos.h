// The scripting class "ZMK.VekEntryTimerInfo".
#pragma once

#include "base/vekentrytimerinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryTimerInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryTimerInfo::AlgorithmId, ZMK_ENTRY_INFO_TIMER_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryTimerInfo, ZMK_CORE::VekEntryTimerInfoCOS);

namespace ZMK_CORE {

class VekEntryTimerInfoCOS : public EntryInfoKindCOS<VekEntryTimerInfoCOS, VekEntryTimerInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryTimerInfo::getVekEntryTimerInfoAlgoEnum};

    static void properties(MemberTable<VekEntryTimerInfoCOS>& table);
};

} // namespace ZMK_CORE
