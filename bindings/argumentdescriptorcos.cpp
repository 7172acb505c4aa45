/*
 * Gives scripts the alignment boundary of ArgumentDescriptor, read through the plain getter but
 * written through the separate setAlignmentBoundaryProp, and a constructor without inputs.
 */
#include "bindings/argumentdescriptorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void ArgumentDescriptorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .property("AlignmentBoundary", &ArgumentDescriptor::getAlignmentBoundary,
                  &ArgumentDescriptor::setAlignmentBoundaryProp)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(ArgumentDescriptorCOS);

} // namespace ZMK_CORE
