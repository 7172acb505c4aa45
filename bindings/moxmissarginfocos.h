// The scripting class "ZMK.MoxMissArgInfo": an entry argument that did not match.
#pragma once

#include "base/moxmissarginfo.h"
#include "bindings/moxmissinfocos.h"

namespace ZMK_CORE {
class MoxMissArgInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::MoxMissArgInfo, ZMK_CORE::MoxMissArgInfoCOS);

namespace ZMK_CORE {

// Records of every kind are bound as MoxMissInfo, so that the root's members
// find them.
class MoxMissArgInfoCOS : public COSBinding<MoxMissArgInfoCOS, MoxMissArgInfo, MoxMissInfoCOS> {
public:
    static constexpr const char* kDescription =
        "class MoxMissArgInfo: class for all arg match failures";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
