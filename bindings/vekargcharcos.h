// The scripting class "ZMK.VekArgChar": a character scalar argument.
#pragma once

#include "base/vekargchar.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
class VekArgCharCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgChar, ZMK_CORE::VekArgCharCOS);

namespace ZMK_CORE {

class VekArgCharCOS : public COSBinding<VekArgCharCOS, VekArgChar, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
