/*
 * Makes VekPromotableMacroEntryGenerator creatable from scripts; the binding holds just the
 * superclass link and a constructor lambda that allocates a new generator.
 */
#include "bindings/vekpromotablemacroentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekPromotableMacroEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>(
        [] { return new VekPromotableMacroEntryGenerator(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekPromotableMacroEntryGeneratorCOS);

} // namespace ZMK_CORE
