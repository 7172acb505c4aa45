// The scripting class "ZMK.VekArgPointer": a pointer argument.
#pragma once

#include "base/vekargpointer.h"
#include "bindings/cosbinding.h"
#include "bindings/vekargcos.h"

namespace ZMK_CORE {
// Declared first so that the macro can name it.
class VekArgPointerCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekArgPointer, ZMK_CORE::VekArgPointerCOS);

namespace ZMK_CORE {

// Derives directly from VekArgCOS, so the PassByType property it shares with VekArgConstantCOS is
// listed separately in both.
class VekArgPointerCOS : public COSBinding<VekArgPointerCOS, VekArgPointer, VekArgCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
