// The scripting class "ZMK.Argument": the root of every argument class that
// scripts see.
#pragma once

#include "base/argument.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class ArgumentCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::Argument::IOType, "ZmkArgIOTypeEnum");
ZMK_COS_BOUND_CLASS(ZMK_CORE::Argument, ZMK_CORE::ArgumentCOS);

namespace ZMK_CORE {

class ArgumentCOS : public COSBinding<ArgumentCOS, Argument> {
public:
    static constexpr const char* kDescription = "class Argument: base class of all VEK arguments.";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
