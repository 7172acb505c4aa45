// The binding of Implementation to "ZMK.Implementation".
#pragma once

#include "bindings/cosbinding.h"

#include <ondo_vek/base/implementation.h>

namespace ZMK_CORE {

class ImplementationCOS : public COSBinding<ImplementationCOS, Implementation> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
    bool isPropertyTruncationAllowed() const override { return true; }
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::Implementation, ZMK_CORE::ImplementationCOS);
