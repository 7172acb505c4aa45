#include "bindings/vekentrysineinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntrySineInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntrySineInfo::getVekEntrySineInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntrySineInfo::getAlgoId, &VekEntrySineInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntrySineInfoCOS);

} // namespace ZMK_CORE
