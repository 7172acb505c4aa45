/*
 * Describes the pointer argument to scripts: how it is passed, which argument it may share in
 * place, what it points to and its structure references. Two lambdas default the kind to input,
 * and the longest constructor also takes a string from the script.
 */
#include "bindings/vekargpointercos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgPointerCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Pointer = VekArgPointer;
    // Lines with VekArgCOS use accessors that are members of VekArg; the rest use those reached
    // through VekArgPointer. The default kind ignores the name: a script that passes only "y1"
    // gets Pointer("y1", ZMK_IO_INPUT), so an output needs the form that also takes the kind.
    members(builder)
        .superclass()
        .property<VekArgCOS>("PassByType", &VekArg::getPassByType, &VekArg::setPassByType)
        .property("BaseTypeIsUnsizedInt", &Pointer::getBaseIsUnsizedInt,
                  &Pointer::setBaseIsUnsizedIntProp)
        .property("BaseTypeIsUnsizedLong", &Pointer::getBaseIsUnsizedLong,
                  &Pointer::setBaseIsUnsizedLongProp)
        .property("BaseTypeIsUnsizedLongLong", &Pointer::getBaseIsUnsizedLongLong,
                  &Pointer::setBaseIsUnsizedLongLongProp)
        .property<VekArgCOS>("ArgumentForInPlaceUse", &VekArg::getArgForInPlaceUse,
                             &VekArg::setArgForInPlaceUse)
        .property("BaseTypeMode", &Pointer::getBaseTypeMode, &Pointer::setBaseTypeMode,
                  PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructField", &VekArg::getReferenceStructFieldProp,
                             &VekArg::setReferenceStructFieldProp, PropertyAttribute::Hidden)
        .property<VekArgCOS>("ReferenceStructType", &VekArg::getReferenceStructTypeProp,
                             &VekArg::setReferenceStructTypeProp, PropertyAttribute::Hidden)
        .constructor<>([] { return new Pointer(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new Pointer(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>()
        .constructor<const char*, Argument::IOType, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgPointerCOS);

} // namespace ZMK_CORE
