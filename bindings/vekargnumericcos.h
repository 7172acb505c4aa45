// The scripting class "ZMK.VekArgNumeric".
#pragma once

#include "base/vekargnumeric.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
// Lets the macro below refer to the binding early.
class VekArgNumericCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgNumeric, ZMK_CORE::VekArgNumericCOS);

namespace ZMK_CORE {

class VekArgNumericCOS : public COSBinding<VekArgNumericCOS, VekArgNumeric, VekArgCOS> {
public:
    // States the class name explicitly, as VekArgCOS does; siblings such as VekArgStructCOS
    // declare only a description.
    static constexpr const char* kClassName = "VekArgNumeric";
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
