#include "bindings/vekentryaddminusinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryAddMinusInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryAddMinusInfo::getVekEntryAddMinusInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryAddMinusInfo::getAlgorithm,
                  &VekEntryAddMinusInfo::setAlgorithm)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryAddMinusInfoCOS);

} // namespace ZMK_CORE
