// The scripting class "ZMK.VekEntryTVMessagesInfo".
#pragma once

#include "base/vekentrytvmessagesinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryTVMessagesInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryTVMessagesInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_TV_MESSAGES_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryTVMessagesInfo, ZMK_CORE::VekEntryTVMessagesInfoCOS);

namespace ZMK_CORE {

class VekEntryTVMessagesInfoCOS
    : public COSBinding<VekEntryTVMessagesInfoCOS, VekEntryTVMessagesInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
