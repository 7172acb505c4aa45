#include "bindings/vekentrylutinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLUTInfoCOS::properties(MemberTable<VekEntryLUTInfoCOS>& table) {
    table.property("ObjectName", &VekEntryLUTInfo::getLutObjectName,
                   &VekEntryLUTInfo::setLutObjectName);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLUTInfoCOS);

} // namespace ZMK_CORE
