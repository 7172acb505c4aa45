/*
 * Makes VekIPPBlasEntryGenerator creatable from scripts; it adds no members to its superclass, and
 * the constructor lambda allocates a new generator.
 */
#include "bindings/vekippblasentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekIPPBlasEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>([] { return new VekIPPBlasEntryGenerator(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekIPPBlasEntryGeneratorCOS);

} // namespace ZMK_CORE
