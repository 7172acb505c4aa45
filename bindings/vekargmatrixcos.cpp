#include "bindings/vekargmatrixcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgMatrixCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgMatrixCOS);

} // namespace ZMK_CORE
