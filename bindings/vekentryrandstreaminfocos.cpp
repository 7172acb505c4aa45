#include "bindings/vekentryrandstreaminfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryRandStreamInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryRandStreamInfo::getVekEntryRandStreamInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryRandStreamInfo::getAlgoId,
                  &VekEntryRandStreamInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryRandStreamInfoCOS);

} // namespace ZMK_CORE
