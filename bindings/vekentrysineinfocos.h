// The scripting class "ZMK.VekEntrySineInfo".
#pragma once

#include "base/vekentrysineinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntrySineInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntrySineInfo::AlgorithmId, ZMK_ENTRY_INFO_SINE_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntrySineInfo, ZMK_CORE::VekEntrySineInfoCOS);

namespace ZMK_CORE {

class VekEntrySineInfoCOS
    : public COSBinding<VekEntrySineInfoCOS, VekEntrySineInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
