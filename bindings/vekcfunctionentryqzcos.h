// The scripting class "ZMK.VekCFunctionEntryQZ", from which users derive the
// classes that define "do_match". An entry's peer may be an instance of such a
// subclass; the entry is bound under "ZMK.VekCFunctionEntryQZ" either way.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcfunctionentrycos.h"
#include "c/vekcfunctionentryqz.h"

namespace ivra {
class COSClass;
}

namespace ZMK_CORE {
class VekCFunctionEntryQZCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCFunctionEntryQZ, ZMK_CORE::VekCFunctionEntryQZCOS);

namespace ZMK_CORE {

class VekCFunctionEntryQZCOS
    : public COSBinding<VekCFunctionEntryQZCOS, VekCFunctionEntryQZ, VekCFunctionEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    // A new instance of `scriptingClass` (a subclass of this class), or of
    // "ZMK.VekCFunctionEntryQZ" when none is given, holding one reference.
    static ivra::COSInterface* createPeer(VekCFunctionEntryQZ* entry,
                                          const ivra::COSClass* scriptingClass = nullptr);

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
