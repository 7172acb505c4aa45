#include "bindings/vekentrytvmessagesinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryTVMessagesInfoCOS::properties(MemberTable<VekEntryTVMessagesInfoCOS>& table) {
    table.property("Algorithm", &VekEntryTVMessagesInfo::getAlgoId,
                   &VekEntryTVMessagesInfo::setAlgoId);
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryTVMessagesInfoCOS);

} // namespace ZMK_CORE
