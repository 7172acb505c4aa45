// The binding of CImplementation to "ZMK.CImplementation".
#pragma once

#include "bindings/implementationcos.h"

#include "c/cimplementation.h"

namespace ZMK_CORE {

// The third argument names the binding of the base class; ArgumentCOS has none and passes its
// superclass by name instead.
class CImplementationCOS
    : public COSBinding<CImplementationCOS, CImplementation, ImplementationCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
    // Answers true for the class as a whole, with no distinction by property.
    bool isPropertyTruncationAllowed() const override { return true; }
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::CImplementation, ZMK_CORE::CImplementationCOS);
