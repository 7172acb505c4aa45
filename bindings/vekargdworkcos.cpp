#include "bindings/vekargdworkcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgDWorkCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgDWorkCOS);

} // namespace ZMK_CORE
