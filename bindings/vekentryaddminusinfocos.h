// The scripting class "ZMK.VekEntryAddMinusInfo".
#pragma once

#include "base/vekentryaddminusinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryAddMinusInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryAddMinusInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_ADD_MINUS_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryAddMinusInfo, ZMK_CORE::VekEntryAddMinusInfoCOS);

namespace ZMK_CORE {

class VekEntryAddMinusInfoCOS
    : public EntryInfoKindCOS<VekEntryAddMinusInfoCOS, VekEntryAddMinusInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryAddMinusInfo::getVekEntryAddMinusInfoAlgoEnum};

    static void properties(MemberTable<VekEntryAddMinusInfoCOS>& table);
};

} // namespace ZMK_CORE
