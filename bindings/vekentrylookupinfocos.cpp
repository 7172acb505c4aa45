#include "bindings/vekentrylookupinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLookupInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryLookupInfo::getVekEntryLookupSearchMethodEnum)
        .enumeration(&VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnum)
        .enumeration(&VekEntryLookupInfo::getVekEntryLookupExtrpMethodEnum)
        .superclass()
        .property("SearchMethod", &VekEntryLookupInfo::getSearchMethod,
                  &VekEntryLookupInfo::setSearchMethod)
        .property("IntrpMethod", &VekEntryLookupInfo::getIntrpMethod,
                  &VekEntryLookupInfo::setIntrpMethod)
        .property("ExtrpMethod", &VekEntryLookupInfo::getExtrpMethod,
                  &VekEntryLookupInfo::setExtrpMethod)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLookupInfoCOS);

} // namespace ZMK_CORE
