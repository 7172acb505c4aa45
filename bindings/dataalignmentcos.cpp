#include "bindings/dataalignmentcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void DataAlignmentCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        // Writing either list is accepted and changes nothing: the two
        // methods below are the way in.
        .property("AlignmentSpecifications", &DataAlignment::getAlignmentSpecifications,
                  &DataAlignment::setAlignmentSpecifications, PropertyAttribute::PassedOn)
        .property("ComplexTypeAlignment", &DataAlignment::getComplexTypeAlignmentProp,
                  &DataAlignment::setComplexTypeAlignmentProp, PropertyAttribute::PassedOn)
        .property("DefaultMallocAlignment", &DataAlignment::getDefaultMallocAlignment,
                  &DataAlignment::setDefaultMallocAlignment)
        .method("addAlignmentSpecification", &DataAlignment::addAlignmentSpecification)
        .method("addComplexTypeAlignment", &DataAlignment::addComplexTypeAlignment)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(DataAlignmentCOS);

} // namespace ZMK_CORE
