#include "bindings/vekargnumericconstantcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgNumericConstantCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgNumericConstantCOS);

} // namespace ZMK_CORE
