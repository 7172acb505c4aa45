#include "bindings/vekcsemaphoreentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCSemaphoreEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekCSemaphoreEntry::getOperationEnum)
        .superclass()
        .property("DWorkAllocatorEntry", &VekCSemaphoreEntry::getDWorkAllocatorEntryProp,
                  &VekCSemaphoreEntry::setDWorkAllocatorEntryProp)
        .constructor<>([] { return new VekCSemaphoreEntry(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCSemaphoreEntryCOS);

} // namespace ZMK_CORE
