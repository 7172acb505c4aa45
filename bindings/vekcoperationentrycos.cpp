#include "bindings/vekcoperationentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCOperationEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekCOperationEntry::getOperationEnum)
        .superclass()
        // Through the entry's virtual operations, so that kinds overriding
        // them answer with their own.
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp)
        .constructor<>([] {
            return new VekCOperationEntry(VekCEntry::FCN_IMPL_FUNCT, 100,
                                          VekCOperationEntry::ZMK_OP_ADD, nullptr, nullptr);
        })
        .constructor<VekCOperationEntry*>(&copyOfSourceEntry<VekCOperationEntry>)
        .methodName("setVekCOperationEntryParameters");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryCOS);

} // namespace ZMK_CORE
