/*
 * Lets scripts build these entries and derive classes from theirs, and makes the peer object for
 * an entry that already exists natively.
 */
#include "bindings/vekcfunctionentryqzcos.h"

#include "bindings/packageclassregistry.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE {

ivra::COSInterface* VekCFunctionEntryQZCOS::createPeer(VekCFunctionEntryQZ* entry,
                                                       const ivra::COSClass* scriptingClass) {
    // The class is passed on by name; a null name means that no subclass was chosen.
    return createPeerAs(entry, scriptingClass != nullptr ? scriptingClass->getName() : nullptr);
}

void VekCFunctionEntryQZCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().methodName("do_match").constructor<>([] {
        return new VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100);
    });
}

ZMK_REGISTER_PACKAGE_CLASS(VekCFunctionEntryQZCOS);

} // namespace ZMK_CORE
