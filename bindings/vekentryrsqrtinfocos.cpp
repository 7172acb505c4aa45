#include "bindings/vekentryrsqrtinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRsqrtInfoCOS::properties(MemberTable<VekEntryRsqrtInfoCOS>& table) {
    table.property("Algorithm", &VekEntryRsqrtInfo::getAlgoId, &VekEntryRsqrtInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRsqrtInfoCOS);

} // namespace ZMK_CORE
