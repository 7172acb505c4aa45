// The scripting class "ZMK.VekCOperationEntryQZ", from which users derive the
// classes that define "do_match". An entry's peer may be an instance of such a
// subclass; the entry is bound under "ZMK.VekCOperationEntryQZ" either way.
#pragma once

#include "bindings/vekcoperationentrycos.h"
#include "c/vekcoperationentryqz.h"

namespace ivra {
class COSClass;
}

namespace ZMK_CORE {
class VekCOperationEntryQZCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntryQZ, ZMK_CORE::VekCOperationEntryQZCOS);

namespace ZMK_CORE {

class VekCOperationEntryQZCOS
    : public COSBinding<VekCOperationEntryQZCOS, VekCOperationEntryQZ, VekCOperationEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    // A new instance of `scriptingClass` (a subclass of this class), or of
    // "ZMK.VekCOperationEntryQZ" when none is given, holding one reference.
    static ivra::COSInterface* createPeer(VekCOperationEntryQZ* entry,
                                          const ivra::COSClass* scriptingClass = nullptr);

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
