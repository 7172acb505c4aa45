#include "bindings/vekentrytimerinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryTimerInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryTimerInfo::getVekEntryTimerInfoAlgoEnum)
        .superclass()
        .property("CountDirection", &VekEntryTimerInfo::getAlgoId, &VekEntryTimerInfo::setAlgoId)
        .property("TicksPerSecond", &VekEntryTimerInfo::getTicksPerSecond,
                  &VekEntryTimerInfo::setTicksPerSecond)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryTimerInfoCOS);

} // namespace ZMK_CORE
