// The scripting class "ZMK.VekCOperationEntryGenerator": the fixed-point
// operation generators with their scaling demands.
#pragma once

#include "bindings/vekcoperationentrycos.h"
#include "c/vekcoperationentrygenerator.h"

namespace ZMK_CORE {
class VekCOperationEntryGeneratorCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntryGenerator,
                    ZMK_CORE::VekCOperationEntryGeneratorCOS);

namespace ZMK_CORE {

class VekCOperationEntryGeneratorCOS
    : public COSBinding<VekCOperationEntryGeneratorCOS, VekCOperationEntryGenerator,
                        VekCOperationEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
