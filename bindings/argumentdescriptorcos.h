// The scripting class "ZMK.ArgumentDescriptor".
#pragma once

#include "base/argumentdescriptor.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
// Declared ahead because the macro below names the class before its definition.
class ArgumentDescriptorCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::ArgumentDescriptor, ZMK_CORE::ArgumentDescriptorCOS);

namespace ZMK_CORE {

// The binding macro above comes first, so it precedes the point where this COSBinding base is
// instantiated.
class ArgumentDescriptorCOS : public COSBinding<ArgumentDescriptorCOS, ArgumentDescriptor> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
