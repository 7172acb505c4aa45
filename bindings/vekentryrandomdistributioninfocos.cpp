#include "bindings/vekentryrandomdistributioninfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRandomDistributionInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryRandomDistributionInfo::getVekEntryRandomDistributionInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryRandomDistributionInfo::getAlgoId,
                  &VekEntryRandomDistributionInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRandomDistributionInfoCOS);

} // namespace ZMK_CORE
