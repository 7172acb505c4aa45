// The scripting class "ZMK.VekCustomization".
#pragma once

#include "base/vekcustomization.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentrycos.h"

namespace ZMK_CORE {
class VekCustomizationCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCustomization, ZMK_CORE::VekCustomizationCOS);

namespace ZMK_CORE {

class VekCustomizationCOS : public COSBinding<VekCustomizationCOS, VekCustomization, VekEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
