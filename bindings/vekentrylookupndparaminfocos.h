// The scripting class "ZMK.VekEntryLookupNDParamInfo".
#pragma once

#include "base/vekentrylookupndparaminfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryLookupNDParamInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryLookupNDParamInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryLookupNDParamInfo, ZMK_CORE::VekEntryLookupNDParamInfoCOS);

namespace ZMK_CORE {

class VekEntryLookupNDParamInfoCOS
    : public EntryInfoKindCOS<VekEntryLookupNDParamInfoCOS, VekEntryLookupNDParamInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryLookupNDParamInfo::getVekEntryLookupNDParamInfoAlgoEnum};

    static void properties(MemberTable<VekEntryLookupNDParamInfoCOS>& table);
};

} // namespace ZMK_CORE
