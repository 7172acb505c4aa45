/*
 * Describes the plain numeric argument to scripts: its type flags, slope and bias checks, and
 * hidden structure references. The constructors take up to a name, a kind and an array.
 */
#include "bindings/vekargnumericcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgNumericCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Numeric = VekArgNumeric;
    // CheckSlope and CheckBias are visible here, while TypeMode is hidden. The reference accessors
    // are members of VekArg and so carry VekArgCOS. No lambda supplies an input default as in
    // VekArgCOS, so the short forms depend on the C++ class.
    members(builder)
        .superclass()
        .property("CheckSlope", &Numeric::getCheckSlope, &Numeric::setCheckSlope)
        .property("CheckBias", &Numeric::getCheckBias, &Numeric::setCheckBias)
        .property("IsUnsizedInt", &Numeric::getIsUnsizedInt, &Numeric::setIsUnsizedIntProp)
        .property("IsUnsizedLong", &Numeric::getIsUnsizedLong, &Numeric::setIsUnsizedLongProp)
        .property("IsUnsizedLongLong", &Numeric::getIsUnsizedLongLong,
                  &Numeric::setIsUnsizedLongLongProp)
        .property("TypeMode", &Numeric::getTypeMode, &Numeric::setTypeMode,
                  PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructField", &VekArg::getReferenceStructFieldProp,
                             &VekArg::setReferenceStructFieldProp, PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructType", &VekArg::getReferenceStructTypeProp,
                             &VekArg::setReferenceStructTypeProp, PropertyAttribute::Hidden)
        .constructor<>()
        .constructor<const char*>()
        .constructor<const char*, Argument::IOType>()
        .constructor<const char*, Argument::IOType, qvArray*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgNumericCOS);

} // namespace ZMK_CORE
