#include "bindings/vekentryblasinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryBLASInfoCOS::properties(MemberTable<VekEntryBLASInfoCOS>& table) {
    table.property("Algorithm", &VekEntryBLASInfo::getAlgoId, &VekEntryBLASInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryBLASInfoCOS);

} // namespace ZMK_CORE
