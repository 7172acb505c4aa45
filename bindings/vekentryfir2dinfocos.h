// The scripting class "ZMK.VekEntryFir2dInfo".
#pragma once

#include "base/vekentryfir2dinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryFir2dInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryFir2dInfo::AlgorithmId, ZMK_ENTRY_INFO_FIR2D_ALGO_NAME);
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryFir2dInfo::OutputMode, ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryFir2dInfo, ZMK_CORE::VekEntryFir2dInfoCOS);

namespace ZMK_CORE {

class VekEntryFir2dInfoCOS
    : public COSBinding<VekEntryFir2dInfoCOS, VekEntryFir2dInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
