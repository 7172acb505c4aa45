// The binding of TargetCharacteristics to "ZMK.TargetCharacteristics".
#pragma once

#include "base/targetcharacteristics.h"
#include "bindings/cosbinding.h"
#include "bindings/dataalignmentcos.h"

namespace ZMK_CORE {

// Passes itself to COSBinding so that the base knows the concrete type. Without a third argument
// it has no parent binding, unlike VekArgCOS, which names ArgumentCOS.
class TargetCharacteristicsCOS
    : public COSBinding<TargetCharacteristicsCOS, TargetCharacteristics> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::TargetCharacteristics, ZMK_CORE::TargetCharacteristicsCOS);
