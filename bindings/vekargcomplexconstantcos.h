// The scripting class "ZMK.VekArgComplexConstant": a complex constant.
#pragma once

#include "base/vekargcomplexconstant.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargconstantcos.h"

namespace ZMK_CORE {
// The macro that follows needs this name, and the full definition comes only after it.
class VekArgComplexConstantCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgComplexConstant, ZMK_CORE::VekArgComplexConstantCOS);

namespace ZMK_CORE {

// Deriving from VekArgConstantCOS makes this a sibling of the character and numeric constants, not
// of VekArgComplexCOS, although both list similar base-type properties.
class VekArgComplexConstantCOS
    : public COSBinding<VekArgComplexConstantCOS, VekArgComplexConstant, VekArgConstantCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
