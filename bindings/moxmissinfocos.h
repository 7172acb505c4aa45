// The scripting class "ZMK.MoxMissInfo": the root of the miss records that
// scripts see, and the peer class of plain and pair records.
#pragma once

#include "base/moxmissinfo.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class MoxMissInfoCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::MoxMissInfo::MissID, "MoxMissInfoID");
ZMK_COS_BOUND_CLASS(ZMK_CORE::MoxMissInfo, ZMK_CORE::MoxMissInfoCOS);

namespace ZMK_CORE {

class MoxMissInfoCOS : public COSBinding<MoxMissInfoCOS, MoxMissInfo> {
public:
    static constexpr const char* kDescription =
        "class MoxMissInfo: base class of all MOX miss infos.";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
