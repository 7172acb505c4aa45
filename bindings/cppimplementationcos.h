// The binding of CPPImplementation to "ZMK.CPPImplementation".
#pragma once

#include "bindings/cimplementationcos.h"

#include "c/cppimplementation.h"

namespace ZMK_CORE {

class CPPImplementationCOS
    : public COSBinding<CPPImplementationCOS, CPPImplementation, CImplementationCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
    bool isPropertyTruncationAllowed() const override { return true; }
};

} // namespace ZMK_CORE

ZMK_COS_BOUND_CLASS(ZMK_CORE::CPPImplementation, ZMK_CORE::CPPImplementationCOS);
