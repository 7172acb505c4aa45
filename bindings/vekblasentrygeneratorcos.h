// The scripting class "ZMK.VekBlasEntryGenerator": matrix products through a
// BLAS routine.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcoperationentrycos.h"
#include "c/vekblasentrygenerator.h"

namespace ZMK_CORE {
// The macro below refers to this class before it is defined.
class VekBlasEntryGeneratorCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekBlasEntryGenerator, ZMK_CORE::VekBlasEntryGeneratorCOS);

namespace ZMK_CORE {

// Hangs below the operation-entry binding rather than the argument family, so operation settings
// come from VekCOperationEntryCOS.
class VekBlasEntryGeneratorCOS
    : public COSBinding<VekBlasEntryGeneratorCOS, VekBlasEntryGenerator, VekCOperationEntryCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
