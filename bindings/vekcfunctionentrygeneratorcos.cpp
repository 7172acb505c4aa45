/*
 * Gives scripts the generator class: the inherited members and a no-argument constructor that
 * builds with FCN_IMPL_FUNCT and 100.
 */
#include "bindings/vekcfunctionentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCFunctionEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>(
        [] { return new VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100); });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCFunctionEntryGeneratorCOS);

} // namespace ZMK_CORE
