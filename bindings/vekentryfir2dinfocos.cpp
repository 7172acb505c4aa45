#include "bindings/vekentryfir2dinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryFir2dInfoCOS::properties(MemberTable<VekEntryFir2dInfoCOS>& table) {
    table.property("Algorithm", &VekEntryFir2dInfo::getAlgoId, &VekEntryFir2dInfo::setAlgoId)
        .property("OutputMode", &VekEntryFir2dInfo::getOutputMode,
                  &VekEntryFir2dInfo::setOutputMode)
        .property("NumInRows", &VekEntryFir2dInfo::getNumInRows, &VekEntryFir2dInfo::setNumInRows)
        .property("NumInCols", &VekEntryFir2dInfo::getNumInCols, &VekEntryFir2dInfo::setNumInCols)
        .property("NumOutRows", &VekEntryFir2dInfo::getNumOutRows,
                  &VekEntryFir2dInfo::setNumOutRows)
        .property("NumOutCols", &VekEntryFir2dInfo::getNumOutCols,
                  &VekEntryFir2dInfo::setNumOutCols)
        .property("NumMaskRows", &VekEntryFir2dInfo::getNumMaskRows,
                  &VekEntryFir2dInfo::setNumMaskRows)
        .property("NumMaskCols", &VekEntryFir2dInfo::getNumMaskCols,
                  &VekEntryFir2dInfo::setNumMaskCols);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryFir2dInfoCOS);

} // namespace ZMK_CORE
