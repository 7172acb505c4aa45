#include "bindings/vekentryzcfcninfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryZCFCNInfoCOS::properties(MemberTable<VekEntryZCFCNInfoCOS>& table) {
    table.property("Algorithm", &VekEntryZCFCNInfo::getAlgoId, &VekEntryZCFCNInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryZCFCNInfoCOS);

} // namespace ZMK_CORE
