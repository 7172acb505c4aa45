// The scripting class "ZMK.VekEntryBLASInfo".
#pragma once

#include "base/vekentryblasinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryBLASInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryBLASInfo::AlgorithmId, ZMK_ENTRY_INFO_BLAS_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryBLASInfo, ZMK_CORE::VekEntryBLASInfoCOS);

namespace ZMK_CORE {

class VekEntryBLASInfoCOS
    : public COSBinding<VekEntryBLASInfoCOS, VekEntryBLASInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
