// The scripting class "ZMK.VekEntryRandStreamInfo".
#pragma once

#include "base/vekentryrandstreaminfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryRandStreamInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryRandStreamInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_RAND_STREAM_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryRandStreamInfo, ZMK_CORE::VekEntryRandStreamInfoCOS);

namespace ZMK_CORE {

class VekEntryRandStreamInfoCOS
    : public COSBinding<VekEntryRandStreamInfoCOS, VekEntryRandStreamInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
