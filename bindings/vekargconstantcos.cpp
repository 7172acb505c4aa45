#include "bindings/vekargconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgConstantCOS);

} // namespace ZMK_CORE
