// The scripting class "ZMK.VekEntryInfo": the root of the entry-information
// classes. Every kind's binding names it as its superclass binding, so a
// kind's instance is also a "ZMK.VekEntryInfo" to entries and scripts.
#pragma once

#include "base/vekentryinfo.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class VekEntryInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryInfo, ZMK_CORE::VekEntryInfoCOS);

namespace ZMK_CORE {

class VekEntryInfoCOS : public COSBinding<VekEntryInfoCOS, VekEntryInfo> {
public:
    static constexpr const char* kDescription =
        "class VekEntryInfo: base class of all VEK entry infos.";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
