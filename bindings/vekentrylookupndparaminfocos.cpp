#include "bindings/vekentrylookupndparaminfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLookupNDParamInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryLookupNDParamInfo::getVekEntryLookupNDParamInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryLookupNDParamInfo::getAlgoId,
                  &VekEntryLookupNDParamInfo::setAlgoId)
        .property("NumberDimensions", &VekEntryLookupNDParamInfo::getNumDimensions,
                  &VekEntryLookupNDParamInfo::setNumDimensions)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLookupNDParamInfoCOS);

} // namespace ZMK_CORE
