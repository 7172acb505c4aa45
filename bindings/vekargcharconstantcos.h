// The scripting class "ZMK.VekArgCharConstant": a character constant.
#pragma once

#include "base/vekargcharconstant.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargconstantcos.h"

namespace ZMK_CORE {
// Declared ahead because the macro below names the class before its definition.
class VekArgCharConstantCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgCharConstant, ZMK_CORE::VekArgCharConstantCOS);

namespace ZMK_CORE {

// The parent is VekArgConstantCOS rather than VekArgCOS, so PassByType comes from there and is not
// listed again.
class VekArgCharConstantCOS
    : public COSBinding<VekArgCharConstantCOS, VekArgCharConstant, VekArgConstantCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
