#include "bindings/vekentrysineinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntrySineInfoCOS::properties(MemberTable<VekEntrySineInfoCOS>& table) {
    table.property("Algorithm", &VekEntrySineInfo::getAlgoId, &VekEntrySineInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntrySineInfoCOS);

} // namespace ZMK_CORE
