#include "bindings/vekentryblasinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryBLASInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryBLASInfo::getVekEntryBLASInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryBLASInfo::getAlgoId, &VekEntryBLASInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryBLASInfoCOS);

} // namespace ZMK_CORE
