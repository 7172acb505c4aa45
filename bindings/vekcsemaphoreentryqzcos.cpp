#include "bindings/vekcsemaphoreentryqzcos.h"

#include "bindings/packageclassregistry.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE {

ivra::COSInterface* VekCSemaphoreEntryQZCOS::createPeer(VekCSemaphoreEntryQZ* entry,
                                                        const ivra::COSClass* scriptingClass) {
    return createPeerAs(entry, scriptingClass != nullptr ? scriptingClass->getName() : nullptr);
}

void VekCSemaphoreEntryQZCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().methodName("do_match").constructor<>([] {
        return new VekCSemaphoreEntryQZ();
    });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCSemaphoreEntryQZCOS);

} // namespace ZMK_CORE
