// The scripting class "ZMK.VekEntryBLASInfo".
#pragma once

#include "base/vekentryblasinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryBLASInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryBLASInfo::AlgorithmId, ZMK_ENTRY_INFO_BLAS_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryBLASInfo, ZMK_CORE::VekEntryBLASInfoCOS);

namespace ZMK_CORE {

class VekEntryBLASInfoCOS : public EntryInfoKindCOS<VekEntryBLASInfoCOS, VekEntryBLASInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryBLASInfo::getVekEntryBLASInfoAlgoEnum};

    static void properties(MemberTable<VekEntryBLASInfoCOS>& table);
};

} // namespace ZMK_CORE
