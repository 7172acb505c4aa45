#include "bindings/vekargcharcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCharCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCharCOS);

} // namespace ZMK_CORE
