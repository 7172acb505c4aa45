/*
 * Gives the constant classes their shared PassByType property and makes the constant base itself
 * constructible from scripts.
 */
#include "bindings/vekargconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The PassByType accessors are members of VekArg, yet VekArgCOS does not list the property;
    // only bindings that want it do, as VekArgPointerCOS also does.
    members(builder)
        .superclass()
        .property<VekArgCOS>("PassByType", &VekArg::getPassByType, &VekArg::setPassByType)
        .constructor<>([] { return new VekArgConstant(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new VekArgConstant(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgConstantCOS);

} // namespace ZMK_CORE
