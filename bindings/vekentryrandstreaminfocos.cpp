#include "bindings/vekentryrandstreaminfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRandStreamInfoCOS::properties(MemberTable<VekEntryRandStreamInfoCOS>& table) {
    table.property("Algorithm", &VekEntryRandStreamInfo::getAlgoId,
                   &VekEntryRandStreamInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRandStreamInfoCOS);

} // namespace ZMK_CORE
