#include "bindings/vekargstructcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgStructCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgStructCOS);

} // namespace ZMK_CORE
