// The scripting class "ZMK.VekCSemaphoreEntryQZ", from which users derive the
// classes that define "do_match". An entry's peer may be an instance of such a
// subclass; the entry is bound under "ZMK.VekCSemaphoreEntryQZ" either way.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcsemaphoreentrycos.h"
#include "c/vekcsemaphoreentryqz.h"

namespace ivra {
class COSClass;
}

namespace ZMK_CORE {
class VekCSemaphoreEntryQZCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCSemaphoreEntryQZ, ZMK_CORE::VekCSemaphoreEntryQZCOS);

namespace ZMK_CORE {

class VekCSemaphoreEntryQZCOS
    : public COSBinding<VekCSemaphoreEntryQZCOS, VekCSemaphoreEntryQZ, VekCSemaphoreEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    // A new instance of `scriptingClass` (a subclass of this class), or of
    // "ZMK.VekCSemaphoreEntryQZ" when none is given, holding one reference.
    static ivra::COSInterface* createPeer(VekCSemaphoreEntryQZ* entry,
                                          const ivra::COSClass* scriptingClass = nullptr);

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
