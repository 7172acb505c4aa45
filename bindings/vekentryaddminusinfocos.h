// The scripting class "ZMK.VekEntryAddMinusInfo".
#pragma once

#include "base/vekentryaddminusinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryAddMinusInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryAddMinusInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_ADD_MINUS_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryAddMinusInfo, ZMK_CORE::VekEntryAddMinusInfoCOS);

namespace ZMK_CORE {

class VekEntryAddMinusInfoCOS
    : public COSBinding<VekEntryAddMinusInfoCOS, VekEntryAddMinusInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
