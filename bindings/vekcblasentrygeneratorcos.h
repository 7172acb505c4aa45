// The scripting class "ZMK.VekCBlasEntryGenerator": matrix products through a
// CBLAS routine.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcoperationentrycos.h"
#include "c/vekcblasentrygenerator.h"

namespace ZMK_CORE {
class VekCBlasEntryGeneratorCOS;
}

// Ties the native generator to its scripting class. The macro stands outside the namespace, so
// both names are written in full, and the scripting class has to be declared above before it can
// be named here.
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCBlasEntryGenerator, ZMK_CORE::VekCBlasEntryGeneratorCOS);

namespace ZMK_CORE {

class VekCBlasEntryGeneratorCOS
    : public COSBinding<VekCBlasEntryGeneratorCOS, VekCBlasEntryGenerator, VekCOperationEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
