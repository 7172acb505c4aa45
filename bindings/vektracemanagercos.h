// The scripting class "ZMK.VekTraceManager": an entry's hit and miss records
// as the host's hit and miss reports read them.
#pragma once

#include "base/vektracemanager.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class VekTraceManagerCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekTraceManager, ZMK_CORE::VekTraceManagerCOS);

namespace ZMK_CORE {

class VekTraceManagerCOS : public COSBinding<VekTraceManagerCOS, VekTraceManager> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
