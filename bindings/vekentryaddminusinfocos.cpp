#include "bindings/vekentryaddminusinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryAddMinusInfoCOS::properties(MemberTable<VekEntryAddMinusInfoCOS>& table) {
    table.property("Algorithm", &VekEntryAddMinusInfo::getAlgorithm,
                   &VekEntryAddMinusInfo::setAlgorithm);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryAddMinusInfoCOS);

} // namespace ZMK_CORE
