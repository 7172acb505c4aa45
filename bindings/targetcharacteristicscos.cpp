/*
 * Defines what scripts can reach on a TargetCharacteristics object and registers the binding, so
 * that the package can add the class.
 */
#include "bindings/targetcharacteristicscos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void TargetCharacteristicsCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Target = TargetCharacteristics;
    // There is no superclass step because this binding names no parent. The hidden property's
    // script name differs from its accessors' names, so search for both.
    members(builder)
        .property("DataAlignment", &Target::getDataAlignmentProp, &Target::setDataAlignmentProp)
        .property("EnableRelaxedCastBeforeOPReplacement", &Target::enableRelaxedCBOMatch,
                  &Target::setRelaxedCBOMatch, PropertyAttribute::Hidden)
        .method("copy", &Target::getCopyMethod)
        .constructor<>()
        // Its body is a function of the host's scripting language.
        .methodName("getAlignmentSyntax");
}

ZMK_REGISTER_PACKAGE_CLASS(TargetCharacteristicsCOS);

} // namespace ZMK_CORE
