// The scripting class "ZMK.MoxMissAlgoInfo": an algorithm property that did not match.
#pragma once

#include "base/moxmissalgoinfo.h"
#include "bindings/moxmissinfocos.h"

namespace ZMK_CORE {
class MoxMissAlgoInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::MoxMissAlgoInfo, ZMK_CORE::MoxMissAlgoInfoCOS);

namespace ZMK_CORE {

// Records of every kind are bound as MoxMissInfo, so that the root's members
// find them.
class MoxMissAlgoInfoCOS : public COSBinding<MoxMissAlgoInfoCOS, MoxMissAlgoInfo, MoxMissInfoCOS> {
public:
    static constexpr const char* kDescription =
        "class MoxMissAlgoInfo: class for algorithm match failures";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
