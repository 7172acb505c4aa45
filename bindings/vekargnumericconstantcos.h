// The scripting class "ZMK.VekArgNumericConstant": a numeric constant.
#pragma once

#include "base/vekargnumericconstant.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargconstantcos.h"

namespace ZMK_CORE {
// Needed before the macro, which pairs the C++ class with this still undefined binding.
class VekArgNumericConstantCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgNumericConstant, ZMK_CORE::VekArgNumericConstantCOS);

namespace ZMK_CORE {

// The third argument must match the C++ family: constants hang below VekArgConstantCOS, which in
// turn derives from the VekArgCOS binding.
class VekArgNumericConstantCOS
    : public COSBinding<VekArgNumericConstantCOS, VekArgNumericConstant, VekArgConstantCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
