/*
 * Defines a scripting class that adds nothing but a no-argument constructor to its inherited
 * members, and registers it with the package.
 */
#include "bindings/vekcblasentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCBlasEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>([] { return new VekCBlasEntryGenerator(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCBlasEntryGeneratorCOS);

} // namespace ZMK_CORE
