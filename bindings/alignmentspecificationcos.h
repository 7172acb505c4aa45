// The binding of AlignmentSpecification to "ZMK.AlignmentSpecification".
#pragma once

#include "base/alignmentspecification.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {

// Passes itself to COSBinding as the first argument and the data-model class as the second, so the
// base is instantiated per binding.
class AlignmentSpecificationCOS
    : public COSBinding<AlignmentSpecificationCOS, AlignmentSpecification> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE

ZMK_COS_ENUMERATION(ZMK_CORE::AlignmentSpecification::AlignmentPosition,
                    "DataAlignmentPositionEnum");
// Stands outside the namespace, hence the fully qualified names of both classes.
ZMK_COS_BOUND_CLASS(ZMK_CORE::AlignmentSpecification, ZMK_CORE::AlignmentSpecificationCOS);
