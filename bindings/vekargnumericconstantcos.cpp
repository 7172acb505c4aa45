/*
 * Publishes the numeric constant to scripts: its value, its type flags and five constructors that
 * grow from no arguments to name, kind, value and an array.
 */
#include "bindings/vekargnumericconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgNumericConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Constant = VekArgNumericConstant;
    // These flags describe the constant's own type, so they are named IsUnsized... and not
    // BaseTypeIsUnsized... as in the complex constant. Each constructor extends the previous one
    // by a parameter.
    members(builder)
        .superclass()
        .property("IsUnsizedInt", &Constant::getIsUnsizedInt, &Constant::setIsUnsizedIntProp)
        .property("IsUnsizedLong", &Constant::getIsUnsizedLong, &Constant::setIsUnsizedLongProp)
        .property("IsUnsizedLongLong", &Constant::getIsUnsizedLongLong,
                  &Constant::setIsUnsizedLongLongProp)
        .property("TypeMode", &Constant::getTypeMode, &Constant::setTypeMode,
                  PropertyAttribute::Hidden)
        .property("Value", &Constant::getValue, &Constant::setValue)
        .constructor<>()
        .constructor<const char*>()
        .constructor<const char*, Argument::IOType>()
        .constructor<const char*, Argument::IOType, double>()
        .constructor<const char*, Argument::IOType, double, qvArray*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgNumericConstantCOS);

} // namespace ZMK_CORE
