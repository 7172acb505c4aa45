#include "bindings/vekentryrandomdistributioninfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRandomDistributionInfoCOS::properties(
    MemberTable<VekEntryRandomDistributionInfoCOS>& table) {
    table.property("Algorithm", &VekEntryRandomDistributionInfo::getAlgoId,
                   &VekEntryRandomDistributionInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRandomDistributionInfoCOS);

} // namespace ZMK_CORE
