// The scripting class "ZMK.VekArgComplex": a complex argument over a numeric base type.
#pragma once

#include "base/vekargcomplex.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
class VekArgComplexCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgComplex, ZMK_CORE::VekArgComplexCOS);

namespace ZMK_CORE {

class VekArgComplexCOS : public COSBinding<VekArgComplexCOS, VekArgComplex, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
