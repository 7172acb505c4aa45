/*
 * Connects VekTable to the scripting class system, so that scripts can create a table, set its
 * properties and fill it. One builder chain in defineMembers lists the members: properties pair a
 * getter with a setter and may carry an attribute word, and methods name a VekTable member
 * function or a small lambda. The lambdas serve where a script signature differs from the C++ one,
 * as with overloads, static functions and a fixed argument. The bindings hold no state; reads and
 * writes go to the VekTable object itself.
 */
#include "bindings/vektablecos.h"

#include "bindings/packageclassregistry.h"
#include "bindings/vekentrycos.h"

#include <ondo_vek/base/vekentry.h>

namespace ZMK_CORE {

namespace {

// Property attribute words as the class object system takes them.
constexpr std::uint32_t kHidden = 0x800;
// Uses a different bit from kHidden, so the two can be combined: Datenum passes 0x800 | 0x800000,
// which is 0x800800.
constexpr std::uint32_t kPassedOn = 0x800000;

} // namespace

// The quoted names are what scripts use, so renaming one breaks the table definitions that mention
// it, while the C++ accessor behind it can change freely. Some accessors are reachable by two
// routes: getReservedIdentifiers and setReservedIdentifiers serve both the ReservedSymbols
// property and the methods of their own names, and copy is a second name for getCopy.
void VekTableCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using ivra::factory::ForceMembership;
    using ivra::factory::Hidden;
    // StringResolutionMap and EnableTrace pass no attribute word, unlike the other properties. The
    // addEntry overloads differ in the validate flag; the shorter one leaves that choice to
    // addEntryMethod. The closing methodName call supplies a name alone, with no function behind
    // it here.
    members(builder)
        .property("Name", &VekTable::getName, &VekTable::setName, kHidden)
        .property("PostLoadCallback", &VekTable::getPostLoadCallback,
                  &VekTable::setPostLoadCallback, kHidden)
        .property("PreZMKBuildCallback", &VekTable::getPreZMKBuildCallback,
                  &VekTable::setPreZMKBuildCallback, kHidden)
        .property("Version", &VekTable::getVersionNumberString, &VekTable::setVersionNumber,
                  kPassedOn)
        .property("ReservedSymbols", &VekTable::getReservedIdentifiers,
                  &VekTable::setReservedIdentifiers, kPassedOn)
        .property("StringResolutionMap", &VekTable::getStringResolutionMap,
                  &VekTable::setStringResolutionMap)
        .property("AllEntries", &VekTable::getAllEntriesProp, &VekTable::setAllEntriesProp,
                  kPassedOn)
        .property("ArgValue", &VekTable::getArgValueProp, &VekTable::setArgValueProp, kHidden)
        .property("Datenum", &VekTable::getDatenum, &VekTable::setDatenum, kHidden | kPassedOn)
        .property("OS", &VekTable::getOS, &VekTable::setOS, kHidden)
        .property("CurrentOS", &VekTable::getCurrentOS, &VekTable::setCurrentOS, kHidden)
        .property("TargetOS", &VekTable::getTargetOS, &VekTable::setTargetOS, kHidden)
        .property("Inhouse", &VekTable::getInhouse, &VekTable::setInhouse, kHidden)
        .property("EnableTrace", &VekTable::doTrace, &VekTable::setDoTrace)
        .property("UseInAccelOnly", &VekTable::getUseInAccelOnly, &VekTable::setUseInAccelOnly,
                  kHidden)
        .method("resetUsageCounts", &VekTable::resetUsageCounts)
        .method("addEntry", [](VekTable& table, qvArray* value,
                               bool validate) { table.addEntryMethod(value, validate); })
        .method("addEntry", [](VekTable& table, qvArray* value) { table.addEntryMethod(value); })
        .method("getReadOnlyVekArgFromString",
                [](VekTable&, const std::string& name, const std::string& typeText) {
                    // The C++ function is static. The unnamed table parameter is there because the
                    // method is called on a table, but nothing of that table reaches the result.
                    return VekTable::getReadOnlyVekArgFromStringMethod(name, typeText);
                })
        .method("getVekArgFromString",
                [](VekTable&, const std::string& name, const std::string& typeText) {
                    // This overload takes a name and a type text. The two others of the same
                    // script name add one number, or a real and an imaginary part, so the argument
                    // count tells the three apart.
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
                    // A single double goes to the three-argument C++ overload; a value with an
                    // imaginary part needs the re and im form above.
                    return VekTable::getVekArgFromStringMethod(name, typeText, value);
                })
        .method("match", &VekTable::matchMethod)
        .method("registerCFunctionEntry", &VekTable::registerCFunctionEntryMethod)
        .method("registerCPPFunctionEntry", &VekTable::registerCPPFunctionEntryMethod)
        .method("registerCFunctionEntryWithSE", &VekTable::registerCFunctionEntryWithSEMethod)
        .method("registerCMacroEntry", &VekTable::registerCMacroEntryMethod)
        .method("registerCConstantEntry", &VekTable::registerCConstantEntryMethod)
        .method("registerCPromotableMacroEntry", &VekTable::registerCPromotableMacroEntryMethod)
        .method("registerCustomizationEntry", &VekTable::registerCustomizationEntryMethod)
        .staticMethod(
            "registerCustomizationEntry",
            [](VekTable* table, int priority, int numInputs, const char* key, const char* inputType,
               const char* outputType, bool inlineFcn, const char* supportNonFinite) -> VekEntry* {
                // The static form receives the table as an explicit first argument, which must not
                // be null because it is dereferenced at once. The last argument is fixed to true,
                // so scripts that call this form cannot choose it.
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
