// The scripting class "ZMK.VekEntryUXEngineInfo".
#pragma once

#include "base/vekentryuxengineinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryUXEngineInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryUXEngineInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_UX_ENGINE_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryUXEngineInfo, ZMK_CORE::VekEntryUXEngineInfoCOS);

namespace ZMK_CORE {

class VekEntryUXEngineInfoCOS
    : public EntryInfoKindCOS<VekEntryUXEngineInfoCOS, VekEntryUXEngineInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum};

    static void properties(MemberTable<VekEntryUXEngineInfoCOS>& table);
};

} // namespace ZMK_CORE
