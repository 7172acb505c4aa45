#include "bindings/vekentryrecipinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRecipInfoCOS::properties(MemberTable<VekEntryRecipInfoCOS>& table) {
    table.property("Algorithm", &VekEntryRecipInfo::getAlgoId, &VekEntryRecipInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRecipInfoCOS);

} // namespace ZMK_CORE
