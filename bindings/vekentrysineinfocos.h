// The scripting class "ZMK.VekEntrySineInfo".
#pragma once

#include "base/vekentrysineinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntrySineInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntrySineInfo::AlgorithmId, ZMK_ENTRY_INFO_SINE_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntrySineInfo, ZMK_CORE::VekEntrySineInfoCOS);

namespace ZMK_CORE {

class VekEntrySineInfoCOS : public EntryInfoKindCOS<VekEntrySineInfoCOS, VekEntrySineInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntrySineInfo::getVekEntrySineInfoAlgoEnum};

    static void properties(MemberTable<VekEntrySineInfoCOS>& table);
};

} // namespace ZMK_CORE
