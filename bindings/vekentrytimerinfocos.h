// The scripting class "ZMK.VekEntryTimerInfo".
#pragma once

#include "base/vekentrytimerinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryTimerInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryTimerInfo::AlgorithmId, ZMK_ENTRY_INFO_TIMER_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryTimerInfo, ZMK_CORE::VekEntryTimerInfoCOS);

namespace ZMK_CORE {

class VekEntryTimerInfoCOS
    : public COSBinding<VekEntryTimerInfoCOS, VekEntryTimerInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
