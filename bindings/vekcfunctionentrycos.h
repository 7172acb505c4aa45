// The scripting class "ZMK.VekCFunctionEntry": function entries with their
// sameness flags and algorithm parameters.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcentrycos.h"
#include "c/vekcfunctionentry.h"

namespace ZMK_CORE {
class VekCFunctionEntryCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCFunctionEntry, ZMK_CORE::VekCFunctionEntryCOS);

namespace ZMK_CORE {

class VekCFunctionEntryCOS
    : public COSBinding<VekCFunctionEntryCOS, VekCFunctionEntry, VekCEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
