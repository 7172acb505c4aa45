#include "bindings/vekentryrecipinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRecipInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryRecipInfo::getVekEntryRecipInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryRecipInfo::getAlgoId, &VekEntryRecipInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRecipInfoCOS);

} // namespace ZMK_CORE
