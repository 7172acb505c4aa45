// The scripting class "ZMK.VekArgConstant": the base of the constant arguments.
#pragma once

#include "base/vekargconstant.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
class VekArgConstantCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgConstant, ZMK_CORE::VekArgConstantCOS);

namespace ZMK_CORE {

class VekArgConstantCOS : public COSBinding<VekArgConstantCOS, VekArgConstant, VekArgCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
