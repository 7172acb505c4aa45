/*
 * Describes the character argument to scripts: two hidden structure-reference properties and five
 * ways to construct it. The shorter constructors fill in the missing values themselves.
 */
#include "bindings/vekargcharcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCharCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using IO = Argument::IOType;
    // The reference accessors are members of VekArg, hence the explicit VekArgCOS. Constructor
    // defaults are input, signed and 8: a script that passes only "u1" gets VekArgChar("u1",
    // ZMK_IO_INPUT, true, 8).
    members(builder)
        .superclass()
        .property<VekArgCOS>("ReferenceStructField", &VekArg::getReferenceStructFieldProp,
                             &VekArg::setReferenceStructFieldProp, PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructType", &VekArg::getReferenceStructTypeProp,
                             &VekArg::setReferenceStructTypeProp, PropertyAttribute::Hidden)
        .constructor<>([] { return new VekArgChar(nullptr, Argument::ZMK_IO_INPUT, true, 8); })
        .constructor<const char*>(
            [](const char* name) { return new VekArgChar(name, Argument::ZMK_IO_INPUT, true, 8); })
        .constructor<const char*, IO>(
            [](const char* name, IO io) { return new VekArgChar(name, io, true, 8); })
        .constructor<const char*, IO, bool>([](const char* name, IO io, bool isSigned) {
            // Only the last number is still fixed here; the next form takes it from the script.
            return new VekArgChar(name, io, isSigned, 8);
        })
        .constructor<const char*, IO, bool, int>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCharCOS);

} // namespace ZMK_CORE
