#include "bindings/vekentrytvmessagesinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryTVMessagesInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryTVMessagesInfo::getVekEntryTVMessagesInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryTVMessagesInfo::getAlgoId,
                  &VekEntryTVMessagesInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryTVMessagesInfoCOS);

} // namespace ZMK_CORE
