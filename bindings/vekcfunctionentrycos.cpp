#include "bindings/vekcfunctionentrycos.h"

#include "base/vekdiagnostics.h"
#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCFunctionEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        // Through the entry's virtual operations, so that kinds overriding
        // them answer with their own.
        .property<VekEntryCOS>("Implementation", &VekEntry::getImplementationProp,
                               &VekEntry::setImplementationProp)
        .property("SlopesMustBeTheSame", &VekCFunctionEntry::getSlopesMustBeTheSame,
                  &VekCFunctionEntry::setSlopesMustBeTheSame)
        .property("BiasMustBeTheSame", &VekCFunctionEntry::getBiasMustBeTheSame,
                  &VekCFunctionEntry::setBiasMustBeTheSame)
        .property("AlgorithmParams", &VekCFunctionEntry::getterBlockProperty,
                  &VekCFunctionEntry::setterBlockProperty)
        .method("addAlgorithmParams", [](VekCFunctionEntry& entry, const char* name,
                                         qvArray* value) { entry.addAlgorithmParams(name, value); })
        .constructor<>([] {
            return new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, nullptr, nullptr, nullptr,
                                         false, false);
        })
        .constructor<VekCFunctionEntry*>([](VekCFunctionEntry* source) {
            // An empty input names no entry to copy.
            if (source == nullptr) {
                throwDiagnostic("EntryInvalidParameterArgType");
            }
            return new VekCFunctionEntry(*source);
        })
        .methodName("setVekCFunctionEntryParameters")
        .methodName("getAlgorithmParameters")
        .methodName("setAlgorithmParameters")
        .methodName("addAlgorithmParameters")
        .methodName("addAlgorithmProperty");
}

ZMK_REGISTER_PACKAGE_CLASS(VekCFunctionEntryCOS);

} // namespace ZMK_CORE
