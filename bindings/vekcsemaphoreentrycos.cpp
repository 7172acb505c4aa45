#include "bindings/vekcsemaphoreentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCSemaphoreEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Entry = VekCSemaphoreEntry;
    members(builder)
        .enumeration(&Entry::getOperationEnum)
        .superclass()
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp)
        .property("DWorkAllocatorEntry", &Entry::getDWorkAllocatorEntryProp,
                  &Entry::setDWorkAllocatorEntryProp)
        .property<VekEntryCOS>("DWorkArgs", &VekEntry::getDWorkArgsProp,
                               &VekEntry::setDWorkArgsProp)
        .property("EntryTag", &Entry::getEntryTag, &Entry::setEntryTag, PropertyAttribute::Hidden)
        .method<VekEntryCOS>("addDWorkArg", &VekEntry::addDWorkArgMethod, ivra::factory::Sealed)
        .constructor<>([] { return new Entry(); })
        .constructor<Entry*>(&copyOfSourceEntry<Entry>)
        .methodName("setVekCSemaphoreEntryParameters");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCSemaphoreEntryCOS);

} // namespace ZMK_CORE
