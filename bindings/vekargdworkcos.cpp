/*
 * Describes the work-vector argument to scripts. Its own properties are all hidden, and what
 * remains visible comes from the parent binding or the constructors.
 */
#include "bindings/vekargdworkcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgDWorkCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using DWork = VekArgDWork;
    // One shared flag keeps the five properties below alike; the complex binding instead shows its
    // unsized flags and hides only some others.
    constexpr std::uint32_t hidden = PropertyAttribute::Hidden;
    // ArgNameForDimInfo reads through a Prop getter but writes through a plain setter. A script
    // that gives no kind gets an input.
    members(builder)
        .superclass()
        .property("BaseTypeIsUnsizedInt", &DWork::getBaseIsUnsizedInt,
                  &DWork::setBaseIsUnsizedIntProp, hidden)
        .property("BaseTypeIsUnsizedLong", &DWork::getBaseIsUnsizedLong,
                  &DWork::setBaseIsUnsizedLongProp, hidden)
        .property("BaseTypeIsUnsizedLongLong", &DWork::getBaseIsUnsizedLongLong,
                  &DWork::setBaseIsUnsizedLongLongProp, hidden)
        .property("BaseTypeMode", &DWork::getBaseTypeMode, &DWork::setBaseTypeMode, hidden)
        .property("ArgNameForDimInfo", &DWork::getArgForDimInfoProp, &DWork::setArgForDimInfo,
                  hidden)
        .constructor<>([] { return new DWork(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new DWork(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgDWorkCOS);

} // namespace ZMK_CORE
