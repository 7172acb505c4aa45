#include "bindings/vekentrytimerinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryTimerInfoCOS::properties(MemberTable<VekEntryTimerInfoCOS>& table) {
    table.property("CountDirection", &VekEntryTimerInfo::getAlgoId, &VekEntryTimerInfo::setAlgoId)
        .property("TicksPerSecond", &VekEntryTimerInfo::getTicksPerSecond,
                  &VekEntryTimerInfo::setTicksPerSecond);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryTimerInfoCOS);

} // namespace ZMK_CORE
