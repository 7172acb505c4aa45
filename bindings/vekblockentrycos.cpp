/*
 * Describes whole-block entries to scripts: their parameter lists, implementations and block
 * properties. Much of it reuses VekEntry accessors under block-specific names, so the script name
 * and the C++ name often differ.
 */
#include "bindings/vekblockentrycos.h"

#include "bindings/blockpropertycos.h"
#include "bindings/cimplementationcos.h"
#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekBlockEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Entry = VekBlockEntry;
    // DerivedBlockParams and addDerivedBlockParam work on what VekEntry calls derived arguments.
    // Those lines name VekEntryCOS because their functions are members of VekEntry, not of
    // VekBlockEntry.
    members(builder)
        // The data model registers the method names; the binding destroys
        // the type with its class.
        .enumeration(&Entry::getBlockMethodNameEnum)
        .superclass()
        .property("BlockParams", &Entry::getBlockParamsProp, &Entry::setBlockParamsProp)
        .property<VekEntryCOS>("DerivedBlockParams", &VekEntry::getDerivedArgsProp,
                               &VekEntry::setDerivedArgsProp)
        .property<VekEntryCOS>("DWorkArgs", &VekEntry::getDWorkArgsProp,
                               &VekEntry::setDWorkArgsProp)
        .property("ImplementationVector", &Entry::getImplementationVectorProp,
                  &Entry::setImplementationVectorProp)
        .property("NonTunableParams", &Entry::getNonTunableParamsProp,
                  &Entry::setNonTunableParamsProp)
        .method("addBlockProperty", &Entry::addBlockPropertyObject)
        .method("addImplementation",
                [](Entry& entry, qvArray* methodName, CImplementation* implementation) {
                    // The lambda returns nothing, so a script gets no result from
                    // addImplementation; it passes the method name and the implementation on
                    // unchanged.
                    entry.addImplementation(methodName, implementation);
                })
        .method<VekEntryCOS>("addDerivedBlockParam", &VekEntry::addDerivedArgMethod,
                             ivra::factory::Sealed)
        .method<VekEntryCOS>("addDWorkArg", &VekEntry::addDWorkArgMethod)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekBlockEntryCOS);

} // namespace ZMK_CORE
