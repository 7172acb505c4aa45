#include "bindings/vekcustomizationcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCustomizationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Customization = VekCustomization;
    members(builder)
        .enumeration(&VekEntry::getVekEntryEnableDisableEnum)
        .superclass()
        .property("InlineFcn", &Customization::getInline, &Customization::setInline)
        .property("SupportNonFinite", &Customization::getSupportNonFinite,
                  &Customization::setSupportNonFinite)
        .property("Precise", &Customization::getPrecise, &Customization::setPrecise)
        .property("ImplCallback", &Customization::getImplCallback, &Customization::setImplCallback,
                  PropertyAttribute::Hidden)
        // The entry's virtual operations, which a customization overrides to
        // keep no implementation.
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp, PropertyAttribute::Hidden)
        .constructor<>()
        .methodName("setVekCustomizationParameters");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCustomizationCOS);

} // namespace ZMK_CORE
