// The scripting class "ZMK.VekArgDWork": a work-vector (state) argument.
#pragma once

#include "base/vekargdwork.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
class VekArgDWorkCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgDWork, ZMK_CORE::VekArgDWorkCOS);

namespace ZMK_CORE {

class VekArgDWorkCOS : public COSBinding<VekArgDWorkCOS, VekArgDWork, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
