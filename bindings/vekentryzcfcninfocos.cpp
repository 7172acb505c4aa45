#include "bindings/vekentryzcfcninfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryZCFCNInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryZCFCNInfo::getVekEntryZCFCNInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryZCFCNInfo::getAlgoId, &VekEntryZCFCNInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryZCFCNInfoCOS);

} // namespace ZMK_CORE
