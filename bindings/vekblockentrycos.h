// The scripting class "ZMK.VekBlockEntry": whole-block replacements with
// their block properties, implementations per method and non-tunable
// parameters.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcentrycos.h"
#include "c/vekblockentry.h"

namespace ZMK_CORE {
class VekBlockEntryCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekBlockEntry, ZMK_CORE::VekBlockEntryCOS);

namespace ZMK_CORE {

class VekBlockEntryCOS : public COSBinding<VekBlockEntryCOS, VekBlockEntry, VekCEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
