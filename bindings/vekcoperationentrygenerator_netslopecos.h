// The scripting class "ZMK.VekCOperationEntryGenerator_NetSlope": the
// fixed-point operation generators that compare the plain net slope.
#pragma once

#include "bindings/vekcoperationentrycos.h"
#include "c/vekcoperationentrygenerator_netslope.h"

namespace ZMK_CORE {
class VekCOperationEntryGenerator_NetSlopeCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntryGenerator_NetSlope,
                    ZMK_CORE::VekCOperationEntryGenerator_NetSlopeCOS);

namespace ZMK_CORE {

class VekCOperationEntryGenerator_NetSlopeCOS
    : public COSBinding<VekCOperationEntryGenerator_NetSlopeCOS,
                        VekCOperationEntryGenerator_NetSlope, VekCOperationEntryCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
