#include "bindings/vekargvoidcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgVoidCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgVoidCOS);

} // namespace ZMK_CORE
