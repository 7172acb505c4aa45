// The scripting class "ZMK.VekArgVoid": a void argument.
#pragma once

#include "base/vekargvoid.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
// Brings the name into scope for the macro that follows.
class VekArgVoidCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgVoid, ZMK_CORE::VekArgVoidCOS);

namespace ZMK_CORE {

// Scripts see the same properties as on VekArgCOS, since this binding adds only constructors.
class VekArgVoidCOS : public COSBinding<VekArgVoidCOS, VekArgVoid, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
