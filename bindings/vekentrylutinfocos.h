// The scripting class "ZMK.VekEntryLUTInfo".
#pragma once

#include "base/vekentrylutinfo.h"
#include "bindings/entryinfokindcos.h"

namespace ZMK_CORE {
class VekEntryLUTInfoCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntryLUTInfo, ZMK_CORE::VekEntryLUTInfoCOS);

namespace ZMK_CORE {

class VekEntryLUTInfoCOS : public EntryInfoKindCOS<VekEntryLUTInfoCOS, VekEntryLUTInfo> {
public:
    static constexpr std::array<EnumerationRegistration, 0> kEnumerations{};

    static void properties(MemberTable<VekEntryLUTInfoCOS>& table);
};

} // namespace ZMK_CORE
