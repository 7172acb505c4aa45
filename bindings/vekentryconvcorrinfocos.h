// The scripting class "ZMK.VekEntryConvCorrInfo".
#pragma once

#include "base/vekentryconvcorrinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryConvCorrInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryConvCorrInfo::AlgorithmId, ZMK_ENTRY_INFO_CONVCORR_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryConvCorrInfo, ZMK_CORE::VekEntryConvCorrInfoCOS);

namespace ZMK_CORE {

class VekEntryConvCorrInfoCOS
    : public COSBinding<VekEntryConvCorrInfoCOS, VekEntryConvCorrInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
