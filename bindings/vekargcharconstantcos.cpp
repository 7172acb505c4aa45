/*
 * Publishes the character constant's value and constructors to scripts, on top of what the
 * constant binding offers.
 */
#include "bindings/vekargcharconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCharConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Constant = VekArgCharConstant;
    // No lambda fills in defaults, so a missing name or kind is left to the C++ class.
    members(builder)
        .superclass()
        .property("Value", &Constant::getValue, &Constant::setValue)
        .constructor<>()
        .constructor<const char*>()
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCharConstantCOS);

} // namespace ZMK_CORE
