#include "bindings/vekargcharconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgCharConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgCharConstantCOS);

} // namespace ZMK_CORE
