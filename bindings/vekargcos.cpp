#include "bindings/vekargcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekArg::getPassByTypeEnum)
        .enumeration(&VekArg::initTypeModeEnum, "ZmkVekArgTypeModeEnum")
        .superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCOS);

} // namespace ZMK_CORE
