// The scripting class "ZMK.VekEntryTVMessagesInfo".
#pragma once

#include "base/vekentrytvmessagesinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryTVMessagesInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryTVMessagesInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_TV_MESSAGES_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryTVMessagesInfo, ZMK_CORE::VekEntryTVMessagesInfoCOS);

namespace ZMK_CORE {

class VekEntryTVMessagesInfoCOS
    : public EntryInfoKindCOS<VekEntryTVMessagesInfoCOS, VekEntryTVMessagesInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
        &VekEntryTVMessagesInfo::getVekEntryTVMessagesInfoAlgoEnum};

    static void properties(MemberTable<VekEntryTVMessagesInfoCOS>& table);
};

} // namespace ZMK_CORE
