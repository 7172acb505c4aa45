// The scripting class "ZMK.VekPromotableMacroEntryGenerator": macro entries
// whose return type follows the target's int width.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekcfunctionentrygeneratorcos.h"
#include "c/vekpromotablemacroentrygenerator.h"

namespace ZMK_CORE {
class VekPromotableMacroEntryGeneratorCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekPromotableMacroEntryGenerator,
                    ZMK_CORE::VekPromotableMacroEntryGeneratorCOS);

namespace ZMK_CORE {

class VekPromotableMacroEntryGeneratorCOS
    : public COSBinding<VekPromotableMacroEntryGeneratorCOS, VekPromotableMacroEntryGenerator,
                        VekCFunctionEntryGeneratorCOS> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
