#include "bindings/vekargnumericcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekArgNumericCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgNumericCOS);

} // namespace ZMK_CORE
