#include "bindings/vekentrylutinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLUTInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        .property("ObjectName", &VekEntryLUTInfo::getLutObjectName,
                  &VekEntryLUTInfo::setLutObjectName)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLUTInfoCOS);

} // namespace ZMK_CORE
