/*
 * Lets scripts read and set a complex constant as two separate values, ReValue and ImValue,
 * together with the properties that describe its base type. Passing by value or pointer is handled
 * by the parent constant binding.
 */
#include "bindings/vekargcomplexconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgComplexConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Constant = VekArgComplexConstant;
    // The three unsized flags pair a plain getter with a setter ending in Prop, while BaseTypeMode
    // uses the plain pair and is hidden.
    members(builder)
        .superclass()
        .property("BaseTypeIsUnsizedInt", &Constant::getBaseIsUnsizedInt,
                  &Constant::setBaseIsUnsizedIntProp)
        .property("BaseTypeIsUnsizedLong", &Constant::getBaseIsUnsizedLong,
                  &Constant::setBaseIsUnsizedLongProp)
        .property("BaseTypeIsUnsizedLongLong", &Constant::getBaseIsUnsizedLongLong,
                  &Constant::setBaseIsUnsizedLongLongProp)
        .property("BaseTypeMode", &Constant::getBaseTypeMode, &Constant::setBaseTypeMode,
                  PropertyAttribute::Hidden)
        .property("ReValue", &Constant::getReValue, &Constant::setReValue)
        .property("ImValue", &Constant::getImValue, &Constant::setImValue)
        .constructor<>()
        .constructor<const char*>()
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgComplexConstantCOS);

} // namespace ZMK_CORE
