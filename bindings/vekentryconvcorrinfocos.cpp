#include "bindings/vekentryconvcorrinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryConvCorrInfoCOS::properties(MemberTable<VekEntryConvCorrInfoCOS>& table) {
    table.property("Algorithm", &VekEntryConvCorrInfo::getAlgoId, &VekEntryConvCorrInfo::setAlgoId)
        .property("NumIn1Rows", &VekEntryConvCorrInfo::getNumIn1Rows,
                  &VekEntryConvCorrInfo::setNumIn1Rows)
        .property("NumIn2Rows", &VekEntryConvCorrInfo::getNumIn2Rows,
                  &VekEntryConvCorrInfo::setNumIn2Rows);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryConvCorrInfoCOS);

} // namespace ZMK_CORE
