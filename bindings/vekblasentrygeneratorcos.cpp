#include "bindings/vekblasentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekBlasEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>([] { return new VekBlasEntryGenerator(); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekBlasEntryGeneratorCOS);

} // namespace ZMK_CORE
