// The scripting class "ZMK.VekEntryUXEngineInfo".
#pragma once

#include "base/vekentryuxengineinfo.h"
#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

namespace ZMK_CORE {
class VekEntryUXEngineInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntryUXEngineInfo::AlgorithmId,
                    ZMK_ENTRY_INFO_UX_ENGINE_ALGO_NAME);
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryUXEngineInfo, ZMK_CORE::VekEntryUXEngineInfoCOS);

namespace ZMK_CORE {

class VekEntryUXEngineInfoCOS
    : public COSBinding<VekEntryUXEngineInfoCOS, VekEntryUXEngineInfo, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
