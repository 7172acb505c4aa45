// The scripting class "ZMK.VekEntryConvCorrInfo".
#pragma once

#include "base/vekentryconvcorrinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryConvCorrInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryConvCorrInfo::AlgorithmId, ZMK_ENTRY_INFO_CONVCORR_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryConvCorrInfo, ZMK_CORE::VekEntryConvCorrInfoCOS);

namespace ZMK_CORE {

class VekEntryConvCorrInfoCOS
    : public EntryInfoKindCOS<VekEntryConvCorrInfoCOS, VekEntryConvCorrInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryConvCorrInfo::getVekEntryConvCorrInfoAlgoEnum};

    static void properties(MemberTable<VekEntryConvCorrInfoCOS>& table);
};

} // namespace ZMK_CORE
