// The scripting class "ZMK.VekArgMatrix": a matrix argument with the dimension ranges it accepts.
#pragma once

#include "base/vekargmatrix.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
class VekArgMatrixCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgMatrix, ZMK_CORE::VekArgMatrixCOS);

namespace ZMK_CORE {

class VekArgMatrixCOS : public COSBinding<VekArgMatrixCOS, VekArgMatrix, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
