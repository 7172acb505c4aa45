#include "bindings/vekentryrsqrtinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRsqrtInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryRsqrtInfo::getVekEntryRsqrtInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryRsqrtInfo::getAlgoId, &VekEntryRsqrtInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRsqrtInfoCOS);

} // namespace ZMK_CORE
