#include "bindings/vekentrylookupinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLookupInfoCOS::properties(MemberTable<VekEntryLookupInfoCOS>& table) {
    table
        .property("SearchMethod", &VekEntryLookupInfo::getSearchMethod,
                  &VekEntryLookupInfo::setSearchMethod)
        .property("IntrpMethod", &VekEntryLookupInfo::getIntrpMethod,
                  &VekEntryLookupInfo::setIntrpMethod)
        .property("ExtrpMethod", &VekEntryLookupInfo::getExtrpMethod,
                  &VekEntryLookupInfo::setExtrpMethod);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLookupInfoCOS);

} // namespace ZMK_CORE
