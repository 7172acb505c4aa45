/*
 * Makes the structure argument constructible from scripts; it adds no properties of its own.
 */
#include "bindings/vekargstructcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgStructCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // Without a kind the argument is an input. Only the longest form hands over an array.
    members(builder)
        .superclass()
        .constructor<>([] { return new VekArgStruct(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new VekArgStruct(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>()
        .constructor<const char*, Argument::IOType, qvArray*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgStructCOS);

} // namespace ZMK_CORE
