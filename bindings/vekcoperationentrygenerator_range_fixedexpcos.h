// The scripting class "ZMK.VekCOperationEntryGenerator_Range_FixedExp": the
// range generators that bound each argument's own fixed exponent.
#pragma once

#include "bindings/vekcoperationentrygenerator_rangecos.h"
#include "c/vekcoperationentrygenerator_range_fixedexp.h"

namespace ZMK_CORE {
class VekCOperationEntryGenerator_Range_FixedExpCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp,
                    ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExpCOS);

namespace ZMK_CORE {

class VekCOperationEntryGenerator_Range_FixedExpCOS
    : public COSBinding<VekCOperationEntryGenerator_Range_FixedExpCOS,
                        VekCOperationEntryGenerator_Range_FixedExp,
                        VekCOperationEntryGenerator_RangeCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
