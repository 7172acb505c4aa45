#include "bindings/vekargpointercos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgPointerCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgPointerCOS);

} // namespace ZMK_CORE
