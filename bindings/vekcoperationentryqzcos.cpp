#include "bindings/vekcoperationentryqzcos.h"

#include "bindings/packageclassregistry.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE {

ivra::COSInterface* VekCOperationEntryQZCOS::createPeer(VekCOperationEntryQZ* entry,
                                                        const ivra::COSClass* scriptingClass) {
    return createPeerAs(entry, scriptingClass != nullptr ? scriptingClass->getName() : nullptr);
}

void VekCOperationEntryQZCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().methodName("do_match").constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryQZCOS);

} // namespace ZMK_CORE
