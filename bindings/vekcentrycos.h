// The scripting class "ZMK.VekCEntry": the entries with a C implementation,
// with their implementation kind, build-information lists and namespace.
#pragma once

#include "bindings/vekentrycos.h"

#include "c/vekcentry.h"

namespace ZMK_CORE {
class VekCEntryCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekCEntry::EntryImplType, "ZmkImplementationType");
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCEntry, ZMK_CORE::VekCEntryCOS);

namespace ZMK_CORE {

class VekCEntryCOS : public COSBinding<VekCEntryCOS, VekCEntry, VekEntryCOS> {
public:
    static constexpr const char* kDescription =
        "class VekCEntry: base class of the entries with a C implementation.";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
