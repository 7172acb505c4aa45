// The scripting class "ZMK.VekEntryZCFCNInfo".
#pragma once

#include "base/vekentryzcfcninfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryZCFCNInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryZCFCNInfo::AlgorithmId, ZMK_ENTRY_INFO_ZCFCN_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryZCFCNInfo, ZMK_CORE::VekEntryZCFCNInfoCOS);

namespace ZMK_CORE {

class VekEntryZCFCNInfoCOS : public EntryInfoKindCOS<VekEntryZCFCNInfoCOS, VekEntryZCFCNInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryZCFCNInfo::getVekEntryZCFCNInfoAlgoEnum};

    static void properties(MemberTable<VekEntryZCFCNInfoCOS>& table);
};

} // namespace ZMK_CORE
