// The scripting class "ZMK.VekCFunctionEntryGenerator": the base of the
// function-entry generators' classes.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcfunctionentrycos.h"
#include "c/vekcfunctionentrygenerator.h"

namespace ZMK_CORE {
class VekCFunctionEntryGeneratorCOS;
}

// Ties the native generator to its scripting class. It comes before the class definition and needs
// just the forward declaration above; the full names are required because the macro is used
// outside the namespace.
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCFunctionEntryGenerator, ZMK_CORE::VekCFunctionEntryGeneratorCOS);

namespace ZMK_CORE {

class VekCFunctionEntryGeneratorCOS
    : public COSBinding<VekCFunctionEntryGeneratorCOS, VekCFunctionEntryGenerator,
                        VekCFunctionEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
