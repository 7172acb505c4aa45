#include "bindings/vekargcomplexcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgComplexCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgComplexCOS);

} // namespace ZMK_CORE
