/*
 * Builds the member table through which scripts reach AlignmentSpecification: its two
 * enumerations, four readable and writable properties, and a constructor without inputs.
 */
#include "bindings/alignmentspecificationcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void AlignmentSpecificationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Spec = AlignmentSpecification;
    // The quoted names are the script's and need not match the accessors: "AlignmentType" is
    // singular but reads and writes through the plural getAlignmentTypes and setAlignmentTypes.
    members(builder)
        .enumeration(&Spec::getAlignmentTypeEnum)
        .enumeration(&Spec::getAlignmentPositionEnum)
        // A list of types, so a cell of value names rather than one value.
        .property("AlignmentType", &Spec::getAlignmentTypes, &Spec::setAlignmentTypes)
        .property("AlignmentPosition", &Spec::getAlignmentPosition, &Spec::setAlignmentPosition)
        .property("AlignmentSyntaxTemplate", &Spec::getAlignmentSyntaxTemplate,
                  &Spec::setAlignmentSyntaxTemplate)
        .property("SupportedLanguages", &Spec::getSupportedLanguages, &Spec::setSupportedLanguages)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(AlignmentSpecificationCOS);

} // namespace ZMK_CORE
