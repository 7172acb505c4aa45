#include "bindings/vekargnumericcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

// The members that written table scripts use; the others come with the
// rest of the argument bindings. The getters are virtual, so an override
// answers.
void VekArgNumericCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        .property("CheckSlope", &VekArgNumeric::getCheckSlope, &VekArgNumeric::setCheckSlope)
        .property("CheckBias", &VekArgNumeric::getCheckBias, &VekArgNumeric::setCheckBias);
}

ZMK_REGISTER_PACKAGE_CLASS(VekArgNumericCOS);

} // namespace ZMK_CORE
