// The scripting class "ZMK.VekEntryLUTInfo".
#pragma once

#include "base/vekentrylutinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryLUTInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryLUTInfo, ZMK_CORE::VekEntryLUTInfoCOS);

namespace ZMK_CORE {

class VekEntryLUTInfoCOS : public COSBinding<VekEntryLUTInfoCOS, VekEntryLUTInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
