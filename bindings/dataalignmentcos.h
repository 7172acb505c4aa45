// The binding of DataAlignment to "ZMK.DataAlignment".
#pragma once

#include "base/dataalignment.h"
#include "bindings/alignmentspecificationcos.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {

class DataAlignmentCOS : public COSBinding<DataAlignmentCOS, DataAlignment> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::DataAlignment, ZMK_CORE::DataAlignmentCOS);
