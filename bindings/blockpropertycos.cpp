/*
 * Builds the script members of BlockProperty and registers the binding.
 */
#include "bindings/blockpropertycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void BlockPropertyCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // "Value" and "EvaledValue" have separate accessor pairs; only the latter carries
    // PropertyAttribute::PassedOn. The two-input constructor takes both as text.
    members(builder)
        .property("Name", &BlockProperty::getName, &BlockProperty::setName)
        .property("Value", &BlockProperty::getValueProp, &BlockProperty::setValueProp)
        .property("EvaledValue", &BlockProperty::getQvValueProp, &BlockProperty::setQvValue,
                  PropertyAttribute::PassedOn)
        .constructor<>()
        .constructor<const char*, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(BlockPropertyCOS);

} // namespace ZMK_CORE
