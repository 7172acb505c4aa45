#include "bindings/vektablecos.h"

#include "bindings/packageclassregistry.h"
#include "bindings/vekentrycos.h"

#include <ondo_vek/base/vekentry.h>

namespace ZMK_CORE {

void VekTableCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using ivra::factory::ForceMembership;
    using ivra::factory::Hidden;
    members(builder)
        .property("Name", &VekTable::getName, &VekTable::setName, PropertyAttribute::Hidden)
        .property("PostLoadCallback", &VekTable::getPostLoadCallback,
                  &VekTable::setPostLoadCallback, PropertyAttribute::Hidden)
        .property("PreZMKBuildCallback", &VekTable::getPreZMKBuildCallback,
                  &VekTable::setPreZMKBuildCallback, PropertyAttribute::Hidden)
        .property("Version", &VekTable::getVersionNumberString, &VekTable::setVersionNumber,
                  PropertyAttribute::PassedOn)
        .property("ReservedSymbols", &VekTable::getReservedIdentifiers,
                  &VekTable::setReservedIdentifiers, PropertyAttribute::PassedOn)
        .property("StringResolutionMap", &VekTable::getStringResolutionMap,
                  &VekTable::setStringResolutionMap)
        .property("AllEntries", &VekTable::getAllEntriesProp, &VekTable::setAllEntriesProp,
                  PropertyAttribute::PassedOn)
        .property("ArgValue", &VekTable::getArgValueProp, &VekTable::setArgValueProp,
                  PropertyAttribute::Hidden)
        .property("Datenum", &VekTable::getDatenum, &VekTable::setDatenum,
                  PropertyAttribute::HiddenPassedOn)
        .property("OS", &VekTable::getOS, &VekTable::setOS, PropertyAttribute::Hidden)
        .property("CurrentOS", &VekTable::getCurrentOS, &VekTable::setCurrentOS,
                  PropertyAttribute::Hidden)
        .property("TargetOS", &VekTable::getTargetOS, &VekTable::setTargetOS,
                  PropertyAttribute::Hidden)
        .property("Inhouse", &VekTable::getInhouse, &VekTable::setInhouse,
                  PropertyAttribute::Hidden)
        .property("EnableTrace", &VekTable::doTrace, &VekTable::setDoTrace)
        .property("UseInAccelOnly", &VekTable::getUseInAccelOnly, &VekTable::setUseInAccelOnly,
                  PropertyAttribute::Hidden)
        .method("resetUsageCounts", &VekTable::resetUsageCounts)
        .method("addEntry", [](VekTable& table, qvArray* value,
                               bool validate) { table.addEntryMethod(value, validate); })
        .method("addEntry", [](VekTable& table, qvArray* value) { table.addEntryMethod(value); })
        .method("getReadOnlyVekArgFromString",
                [](VekTable&, const std::string& name, const std::string& typeText) {
                    return VekTable::getReadOnlyVekArgFromStringMethod(name, typeText);
                })
        .method("getVekArgFromString",
                [](VekTable&, const std::string& name, const std::string& typeText) {
                    return VekTable::getVekArgFromStringMethod(name, typeText);
                })
        .method("getVekDWorkFromString",
                [](VekTable&, const std::string& name, const std::string& typeText) {
                    return VekTable::getVekDWorkFromStringMethod(name, typeText);
                })
        .method(
            "getVekArgFromString",
            [](VekTable&, const std::string& name, const std::string& typeText, double re,
               double im) { return VekTable::getVekArgFromStringMethod(name, typeText, re, im); })
        .method("getVekArgFromString",
                [](VekTable&, const std::string& name, const std::string& typeText, double value) {
                    return VekTable::getVekArgFromStringMethod(name, typeText, value);
                })
        .method("match", &VekTable::matchMethod)
        .method("registerCFunctionEntry", &VekTable::registerCFunctionEntryMethod)
        .method("registerCPPFunctionEntry", &VekTable::registerCPPFunctionEntryMethod)
        .method("registerCFunctionEntryWithSE", &VekTable::registerCFunctionEntryWithSEMethod)
        .method("registerCMacroEntry", &VekTable::registerCMacroEntryMethod)
        .method("registerCPromotableMacroEntry", &VekTable::registerCPromotableMacroEntryMethod)
        .method("registerCConstantEntry", &VekTable::registerCConstantEntryMethod)
        .method("registerCustomizationEntry", &VekTable::registerCustomizationEntryMethod)
        .staticMethod(
            "registerCustomizationEntry",
            [](VekTable* table, int priority, int numInputs, const char* key, const char* inputType,
               const char* outputType, bool inlineFcn, const char* supportNonFinite) -> VekEntry* {
                return table->registerCustomizationEntry(priority, numInputs, key, inputType,
                                                         outputType, inlineFcn, supportNonFinite,
                                                         true);
            },
            ForceMembership)
        .method("setReservedIdentifiers", &VekTable::setReservedIdentifiers)
        .method("getReservedIdentifiers", &VekTable::getReservedIdentifiers)
        .method("testArgs", &VekTable::testArgMethod)
        .method("getCopy", &VekTable::getCopyMethod)
        .method("copy", &VekTable::getCopyMethod)
        .method("serialize", &VekTable::serialize)
        .method(
            "compare", [](VekTable& table, VekTable* other) { return table.compare(other); },
            Hidden)
        .method("doPostLoadProcessing", &VekTable::doPostLoadProcessing, Hidden)
        .constructor<>()
        .methodName("createMOXEntry");
}

ZMK_REGISTER_PACKAGE_CLASS(VekTableCOS);

} // namespace ZMK_CORE
