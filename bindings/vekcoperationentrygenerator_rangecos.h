// The scripting class "ZMK.VekCOperationEntryGenerator_Range": the
// fixed-point operation generators of a net fixed-exponent range.
#pragma once

#include "bindings/vekcoperationentrygeneratorcos.h"
#include "c/vekcoperationentrygenerator_range.h"

namespace ZMK_CORE {
class VekCOperationEntryGenerator_RangeCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntryGenerator_Range,
                    ZMK_CORE::VekCOperationEntryGenerator_RangeCOS);

namespace ZMK_CORE {

class VekCOperationEntryGenerator_RangeCOS
    : public COSBinding<VekCOperationEntryGenerator_RangeCOS, VekCOperationEntryGenerator_Range,
                        VekCOperationEntryGeneratorCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
