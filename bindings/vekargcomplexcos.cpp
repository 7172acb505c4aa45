/*
 * Describes the complex argument to scripts: its base type, its slope and bias checks, and its
 * structure references. Two lambdas supply defaults for the short constructors; the longer forms
 * take the name, the kind and optionally a string from the script.
 */
#include "bindings/vekargcomplexcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgComplexCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Complex = VekArgComplex;
    // Members of the complex class use the plain property form, while the structure references
    // name VekArgCOS because their accessors are members of VekArg. CheckSlope and CheckBias are
    // hidden here but not in the matrix and numeric bindings, so do not copy the lists across
    // unchanged. With only a name, the argument is an input.
    members(builder)
        .superclass()
        .property("BaseTypeIsUnsizedInt", &Complex::getBaseIsUnsizedInt,
                  &Complex::setBaseIsUnsizedIntProp)
        .property("BaseTypeIsUnsizedLong", &Complex::getBaseIsUnsizedLong,
                  &Complex::setBaseIsUnsizedLongProp)
        .property("BaseTypeIsUnsizedLongLong", &Complex::getBaseIsUnsizedLongLong,
                  &Complex::setBaseIsUnsizedLongLongProp)
        .property("BaseTypeMode", &Complex::getBaseTypeMode, &Complex::setBaseTypeMode,
                  PropertyAttribute::Hidden)
        .property("CheckSlope", &Complex::getCheckSlope, &Complex::setCheckSlope,
                  PropertyAttribute::Hidden)
        .property("CheckBias", &Complex::getCheckBias, &Complex::setCheckBias,
                  PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructField", &VekArg::getReferenceStructFieldProp,
                             &VekArg::setReferenceStructFieldProp, PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructType", &VekArg::getReferenceStructTypeProp,
                             &VekArg::setReferenceStructTypeProp, PropertyAttribute::Hidden)
        .constructor<>([] { return new Complex(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new Complex(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>()
        .constructor<const char*, Argument::IOType, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgComplexCOS);

} // namespace ZMK_CORE
