/*
 * Creates script peers for these entries and declares the do_match name, whose body comes from a
 * user's subclass.
 */
#include "bindings/vekblockentryqzcos.h"

#include "bindings/packageclassregistry.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE {

ivra::COSInterface* VekBlockEntryQZCOS::createPeer(VekBlockEntryQZ* entry,
                                                   const ivra::COSClass* scriptingClass) {
    // A null name selects the default class; otherwise the peer is created under the subclass's
    // own name.
    return createPeerAs(entry, scriptingClass != nullptr ? scriptingClass->getName() : nullptr);
}

void VekBlockEntryQZCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The constructor takes no arguments, so an entry is filled in after creation.
    members(builder).superclass().methodName("do_match").constructor<>([] {
        return new VekBlockEntryQZ();
    });
}

ZMK_REGISTER_PACKAGE_CLASS(VekBlockEntryQZCOS);

} // namespace ZMK_CORE
