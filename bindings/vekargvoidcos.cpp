/*
 * Makes the void argument constructible from scripts, adding nothing else to its parent.
 */
#include "bindings/vekargvoidcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgVoidCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The null name and the input kind stand in for whatever the script leaves out.
    members(builder)
        .superclass()
        .constructor<>([] { return new VekArgVoid(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new VekArgVoid(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgVoidCOS);

} // namespace ZMK_CORE
