#include "bindings/vekentryuxengineinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryUXEngineInfoCOS::properties(MemberTable<VekEntryUXEngineInfoCOS>& table) {
    table.property("Algorithm", &VekEntryUXEngineInfo::getAlgoId, &VekEntryUXEngineInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryUXEngineInfoCOS);

} // namespace ZMK_CORE
