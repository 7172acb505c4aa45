// The scripting class "ZMK.VekArgStruct": a structure argument.
#pragma once

#include "base/vekargstruct.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
// The macro needs this declaration, as the definition follows later.
class VekArgStructCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgStruct, ZMK_CORE::VekArgStructCOS);

namespace ZMK_CORE {

// Adds only constructors to VekArgCOS, so a change to the parent's members also reaches structure
// arguments.
class VekArgStructCOS : public COSBinding<VekArgStructCOS, VekArgStruct, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
