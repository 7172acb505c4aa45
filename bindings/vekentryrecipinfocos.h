// The scripting class "ZMK.VekEntryRecipInfo".
#pragma once

#include "base/vekentryrecipinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryRecipInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRecipInfo::AlgorithmId, ZMK_ENTRY_INFO_RECIP_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRecipInfo, ZMK_CORE::VekEntryRecipInfoCOS);

namespace ZMK_CORE {

class VekEntryRecipInfoCOS
    : public COSBinding<VekEntryRecipInfoCOS, VekEntryRecipInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
