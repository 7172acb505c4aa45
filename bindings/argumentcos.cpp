/*
 * Builds the script members of Argument, the toString methods, properties and constructors, and
 * registers the binding.
 */
#include "bindings/argumentcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void ArgumentCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The lambdas tell the two toString overloads apart by their parameters: one takes the object
    // alone, the other the object and a bool. Of the constructors, the one given only a name
    // supplies ZMK_IO_INPUT itself, so a script that wants another direction must pass the IOType
    // as second input.
    members(builder)
        .enumeration(&Argument::getIOTypeEnum)
        .superclass(qvHeterogeneousMixinClassName)
        .method(
            "toString", [](Argument& argument) { return argument.toString(); },
            ivra::factory::Sealed)
        .method(
            "toString", [](Argument& argument, bool full) { return argument.toString(full); },
            ivra::factory::Sealed)
        .property("Name", &Argument::getName, &Argument::setName)
        .property("Type", &Argument::getTypeProp, &Argument::setTypeProp)
        .property("IOType", &Argument::getIOType, &Argument::setIOType)
        .property("Descriptor", &Argument::getDescriptorProp, &Argument::setDescriptorProp)
        .constructor<>()
        .constructor<const char*>(
            [](const char* name) { return new Argument(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(ArgumentCOS);

} // namespace ZMK_CORE
