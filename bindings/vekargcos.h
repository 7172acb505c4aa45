// The scripting class "ZMK.VekArg": the base of every entry-argument class
// that scripts see.
#pragma once

#include "base/vekarg.h"
#include "bindings/argumentcos.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class VekArgCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekArg::PassByType, "ZmkArgPassByTypeEnum");
ZMK_COS_ENUMERATION(ZMK_CORE::Argument::TypeMode, "ZmkVekArgTypeModeEnum");
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArg, ZMK_CORE::VekArgCOS);

namespace ZMK_CORE {

class VekArgCOS : public COSBinding<VekArgCOS, VekArg, ArgumentCOS> {
public:
    static constexpr const char* kClassName = "VekArg";
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
