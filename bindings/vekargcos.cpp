/*
 * Sets up the common ground of the argument bindings: two enumerations, type matching and the
 * CheckType, MetaData and PersistData properties.
 */
#include "bindings/vekargcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The second enumeration is given its name explicitly; the header pairs the same string with
    // Argument::TypeMode, so change both together. MetaData is marked PassedOn, not Hidden.
    members(builder)
        .enumeration(&VekArg::getPassByTypeEnum)
        .enumeration(&VekArg::initTypeModeEnum, "ZmkVekArgTypeModeEnum")
        .superclass()
        .method("match", &VekArg::matchMethod, ivra::factory::Sealed)
        .property("CheckType", &VekArg::getCheckType, &VekArg::setCheckType)
        .property("MetaData", &VekArg::getmetaDataProp, &VekArg::setmetaDataProp,
                  PropertyAttribute::PassedOn)
        .property("PersistData", &VekArg::getPersistData, &VekArg::setPersistData,
                  PropertyAttribute::Hidden)
        .constructor<>([] { return new VekArg(nullptr, Argument::ZMK_IO_INPUT); })
        .constructor<const char*>(
            [](const char* name) { return new VekArg(name, Argument::ZMK_IO_INPUT); })
        .constructor<const char*, Argument::IOType>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCOS);

} // namespace ZMK_CORE
