// The scripting class "ZMK.VekEntryRandStreamInfo".
#pragma once

#include "base/vekentryrandstreaminfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryRandStreamInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRandStreamInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_RAND_STREAM_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRandStreamInfo, ZMK_CORE::VekEntryRandStreamInfoCOS);

namespace ZMK_CORE {

class VekEntryRandStreamInfoCOS
    : public EntryInfoKindCOS<VekEntryRandStreamInfoCOS, VekEntryRandStreamInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryRandStreamInfo::getVekEntryRandStreamInfoAlgoEnum};

    static void properties(MemberTable<VekEntryRandStreamInfoCOS>& table);
};

} // namespace ZMK_CORE
