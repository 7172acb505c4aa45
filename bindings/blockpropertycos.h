// The binding of BlockProperty to the scripting class "ZMK.BlockProperty".
#pragma once

#include "base/blockproperty.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {

class BlockPropertyCOS : public COSBinding<BlockPropertyCOS, BlockProperty> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::BlockProperty, ZMK_CORE::BlockPropertyCOS);
