// The scripting class "ZMK.VekIPPBlasEntryGenerator": BLAS-style library
// functions replaced as C function calls.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcfunctionentrygeneratorcos.h"
#include "c/vekippblasentrygenerator.h"

namespace ZMK_CORE {
class VekIPPBlasEntryGeneratorCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekIPPBlasEntryGenerator, ZMK_CORE::VekIPPBlasEntryGeneratorCOS);

namespace ZMK_CORE {

class VekIPPBlasEntryGeneratorCOS
    : public COSBinding<VekIPPBlasEntryGeneratorCOS, VekIPPBlasEntryGenerator,
                        VekCFunctionEntryGeneratorCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
