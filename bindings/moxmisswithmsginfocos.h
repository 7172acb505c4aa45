// The scripting class "ZMK.MoxMissWithMsgInfo": a match failure with a message.
#pragma once

#include "base/moxmisswithmsginfo.h"
#include "bindings/moxmissinfocos.h"

namespace ZMK_CORE {
class MoxMissWithMsgInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::MoxMissWithMsgInfo, ZMK_CORE::MoxMissWithMsgInfoCOS);

namespace ZMK_CORE {

// Records of every kind are bound as MoxMissInfo, so that the root's members
// find them.
class MoxMissWithMsgInfoCOS
    : public COSBinding<MoxMissWithMsgInfoCOS, MoxMissWithMsgInfo, MoxMissInfoCOS> {
public:
    static constexpr const char* kDescription =
        "class MoxMissWithMsgInfo: class for match failures with messages";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
