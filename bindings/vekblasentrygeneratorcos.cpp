#include "bindings/vekblasentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekBlasEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>([] {
        // The scripting form names the addition; scripts then set the entry up.
        return new VekBlasEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100,
                                         VekCOperationEntry::ZMK_OP_ADD);
    });
}

ZMK_REGISTER_PACKAGE_CLASS(VekBlasEntryGeneratorCOS);

} // namespace ZMK_CORE
