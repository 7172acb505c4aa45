#include "bindings/vekcsemaphoreentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCSemaphoreEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekCSemaphoreEntry::getOperationEnum)
        .superclass()
        // Through the entry's virtual operations, so that kinds overriding
        // them answer with their own.
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp)
        .property("DWorkAllocatorEntry", &VekCSemaphoreEntry::getDWorkAllocatorEntryProp,
                  &VekCSemaphoreEntry::setDWorkAllocatorEntryProp)
        .method("addDWorkArg", &VekEntry::addDWorkArgMethod)
        .methodName("setVekCSemaphoreEntryParameters")
        .constructor<>([] { return new VekCSemaphoreEntry(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCSemaphoreEntryCOS);

} // namespace ZMK_CORE
