/*
 * Exposes function entries to scripts, adding the sameness flags, the algorithm parameters and two
 * constructors to the inherited members. The constructor with one input copies an existing entry
 * through copyOfSourceEntry, which raises a diagnostic when the input is null.
 */
#include "bindings/vekcfunctionentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCFunctionEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Entry = VekCFunctionEntry;
    members(builder)
        .superclass()
        // Through the entry's virtual operations, so that kinds overriding
        // them answer with their own.
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp)
        .property("SlopesMustBeTheSame", &Entry::getSlopesMustBeTheSame,
                  &Entry::setSlopesMustBeTheSame)
        .property("BiasMustBeTheSame", &Entry::getBiasMustBeTheSame, &Entry::setBiasMustBeTheSame)
        .property("AlgorithmParams", &Entry::getterBlockProperty, &Entry::setterBlockProperty)
        .method("addAlgorithmParams", &Entry::addAlgorithmParams)
        .constructor<>([] {
            // A call without arguments has no values to pass on, so they are fixed here:
            // FCN_IMPL_FUNCT, 100, three null pointers and two false flags. Scripts set the rest
            // through the properties.
            return new Entry(VekCEntry::FCN_IMPL_FUNCT, 100, nullptr, nullptr, nullptr, false,
                             false);
        })
        .constructor<Entry*>(&copyOfSourceEntry<Entry>)
        .methodName("setVekCFunctionEntryParameters")
        .methodName("getAlgorithmParameters")
        .methodName("setAlgorithmParameters")
        .methodName("addAlgorithmParameters")
        .methodName("addAlgorithmProperty");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCFunctionEntryCOS);

} // namespace ZMK_CORE
