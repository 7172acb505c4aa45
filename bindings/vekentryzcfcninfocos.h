// The scripting class "ZMK.VekEntryZCFCNInfo".
#pragma once

#include "base/vekentryzcfcninfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryZCFCNInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryZCFCNInfo::AlgorithmId, ZMK_ENTRY_INFO_ZCFCN_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryZCFCNInfo, ZMK_CORE::VekEntryZCFCNInfoCOS);

namespace ZMK_CORE {

class VekEntryZCFCNInfoCOS
    : public COSBinding<VekEntryZCFCNInfoCOS, VekEntryZCFCNInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
