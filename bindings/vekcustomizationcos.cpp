#include "bindings/vekcustomizationcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCustomizationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        .property("InlineFcn", &VekCustomization::getInline, &VekCustomization::setInline)
        .property("Precise", &VekCustomization::getPrecise, &VekCustomization::setPrecise)
        .property("SupportNonFinite", &VekCustomization::getSupportNonFinite,
                  &VekCustomization::setSupportNonFinite)
        .property("ImplCallback", &VekCustomization::getImplCallback,
                  &VekCustomization::setImplCallback)
        .constructor<>()
        .methodName("setVekCustomizationParameters");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCustomizationCOS);

} // namespace ZMK_CORE
