// The scripting class "ZMK.VekEntryLookupNDParamInfo".
#pragma once

#include "base/vekentrylookupndparaminfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryLookupNDParamInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryLookupNDParamInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryLookupNDParamInfo, ZMK_CORE::VekEntryLookupNDParamInfoCOS);

namespace ZMK_CORE {

class VekEntryLookupNDParamInfoCOS
    : public COSBinding<VekEntryLookupNDParamInfoCOS, VekEntryLookupNDParamInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
