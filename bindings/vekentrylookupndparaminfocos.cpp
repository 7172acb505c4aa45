#include "bindings/vekentrylookupndparaminfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryLookupNDParamInfoCOS::properties(MemberTable<VekEntryLookupNDParamInfoCOS>& table) {
    table
        .property("Algorithm", &VekEntryLookupNDParamInfo::getAlgoId,
                  &VekEntryLookupNDParamInfo::setAlgoId)
        .property("NumberDimensions", &VekEntryLookupNDParamInfo::getNumDimensions,
                  &VekEntryLookupNDParamInfo::setNumDimensions);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryLookupNDParamInfoCOS);

} // namespace ZMK_CORE
