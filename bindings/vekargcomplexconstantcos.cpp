#include "bindings/vekargcomplexconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgComplexConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgComplexConstantCOS);

} // namespace ZMK_CORE
