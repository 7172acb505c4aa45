// The scripting class "ZMK.VekBlockEntryQZ", from which users derive the
// classes that define "do_match". An entry's peer may be an instance of such a
// subclass; the entry is bound under "ZMK.VekBlockEntryQZ" either way.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekblockentrycos.h"
#include "c/vekblockentryqz.h"

namespace ivra {
class COSClass;
}

namespace ZMK_CORE {
class VekBlockEntryQZCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekBlockEntryQZ, ZMK_CORE::VekBlockEntryQZCOS);

namespace ZMK_CORE {

class VekBlockEntryQZCOS
    : public COSBinding<VekBlockEntryQZCOS, VekBlockEntryQZ, VekBlockEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    // A new instance of `scriptingClass` (a subclass of this class), or of
    // "ZMK.VekBlockEntryQZ" when none is given, holding one reference.
    static ivra::COSInterface* createPeer(VekBlockEntryQZ* entry,
                                          const ivra::COSClass* scriptingClass = nullptr);

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
