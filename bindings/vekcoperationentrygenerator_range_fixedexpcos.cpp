#include "bindings/vekcoperationentrygenerator_range_fixedexpcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCOperationEntryGenerator_Range_FixedExpCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryGenerator_Range_FixedExpCOS);

} // namespace ZMK_CORE
