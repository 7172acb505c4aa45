// The scripting class "ZMK.VekCSemaphoreEntry": semaphore and mutex
// operations with their DWork allocator entry.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcentrycos.h"
#include "c/vekcsemaphoreentry.h"

namespace ZMK_CORE {
class VekCSemaphoreEntryCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCSemaphoreEntry, ZMK_CORE::VekCSemaphoreEntryCOS);

namespace ZMK_CORE {

class VekCSemaphoreEntryCOS
    : public COSBinding<VekCSemaphoreEntryCOS, VekCSemaphoreEntry, VekCEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
