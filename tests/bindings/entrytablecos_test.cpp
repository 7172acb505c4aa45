// The registration data of the trace manager, entry base and table classes,
// one table per class.
#include "classtable.h"

#include "bindings/heskpackage.h"

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>

#include <gtest/gtest.h>

namespace {

using namespace class_table;

constexpr std::uint32_t kHidden = 0x800;
constexpr std::uint32_t kPassedOn = 0x800000;
constexpr std::uint32_t kPassedOnLow = 0x20;

const char* const kEntry = "ZMK.VekEntry";
const char* const kTable = "ZMK.VekTable";

std::string on(const char* cls, const std::string& result, const std::string& inputs = "") {
    return result + " <- " + cls + (inputs.empty() ? "" : ", " + inputs);
}

const std::vector<ClassTable>& tables() {
    static const std::vector<ClassTable> all = {
        {"ZMK.VekTraceManager",
         "",
         {},
         {},
         {property("HitSourceLocations", "any"), property("MissSourceLocations", "any"),
          constructor("ZMK.VekTraceManager obj <-")}},
        {kEntry,
         "",
         {"korlan.mixin.Heterogeneous"},
         {{"ZmkVekEntryRoundingMode",
           {{1, "ZMK_ROUND_FLOOR"},
            {2, "ZMK_ROUND_CEILING"},
            {3, "ZMK_ROUND_ZERO"},
            {4, "ZMK_ROUND_NEAREST"},
            {5, "ZMK_ROUND_NEAREST_QZ"},
            {6, "ZMK_ROUND_SIMPLEST"},
            {7, "ZMK_ROUND_CONV"},
            {0, "ZMK_ROUND_UNSPECIFIED"}}},
          {"ZmkVekEntrySaturationMode",
           {{1, "ZMK_SATURATE_ON_OVERFLOW"},
            {2, "ZMK_WRAP_ON_OVERFLOW"},
            {0, "ZMK_SATURATE_UNSPECIFIED"}}},
          {"ZmkVekEntryTypeConversionMode",
           {{0, "ZMK_EXPLICIT_CONVERSION"},
            {1, "ZMK_IMPLICIT_CONVERSION"},
            {2, "ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW"}}}},
         {property("Key", "any"),
          property("Priority", "int32 scalar"),
          property("NonFiniteSupportNeeded", "logical scalar", kHidden),
          property("DoNotUse", "logical scalar", kHidden),
          property("SupportSymbolicDimensions", "logical scalar", kHidden),
          property("RoundingMode", "ZmkVekEntryRoundingMode", kHidden),
          property("KorlanCallback", "char", kHidden),
          property("InlineKorlanFcn", "logical scalar", kHidden),
          property("Inhouse", "int32 scalar", kHidden),
          property("ConceptualArgs", "any"),
          property("EntryInfo", "any"),
          property("GenCallback", "char"),
          property("GenFileName", "char"),
          property("SaturationMode", "ZmkVekEntrySaturationMode"),
          property("RoundingModes", "any"),
          property("TypeConversionMode", "ZmkVekEntryTypeConversionMode"),
          property("AcceptExprInput", "logical scalar"),
          property("SideEffects", "logical scalar"),
          property("UsageCount", "int32 scalar"),
          property("RecordedUsageCount", "int32 scalar"),
          property("Description", "char"),
          property("StoreFcnReturnInLocalVar", "logical scalar"),
          property("TraceManager", "any", kPassedOnLow),
          property("UID", "any", kPassedOnLow),
          method("getCopy", on(kEntry, "any"), "Sealed"),
          method("copy", on(kEntry, "any"), "Sealed"),
          method("addConceptualArg", on(kEntry, "void", "any"), "Sealed"),
          method("isValid", on(kEntry, "logical scalar"), "Sealed"),
          method("isValidProperty", on(kEntry, "logical scalar", "char"), "Sealed"),
          method("set", on(kEntry, "void", "char, any"), "Sealed"),
          method("get", on(kEntry, "any", "char"), "Sealed"),
          method("getExcludeFromBuild", on(kEntry, "logical scalar"), "Hidden"),
          method("getEmitName", on(kEntry, "char")),
          method("getVekArgFromString", on(kEntry, "any", "char, char")),
          method("getVekArgFromString",
                 on(kEntry, "any", "char, char, double scalar, double scalar")),
          method("getVekArgFromString", on(kEntry, "any", "char, char, double scalar")),
          method("compare", on(kEntry, "logical scalar", kEntry), "Hidden"),
          method("getConceptualPreview", on(kEntry, "any")),
          method("addToMissTrace", on(kEntry, "void", "any, any")),
          constructor("ZMK.VekEntry obj <-"),
          methodName("createAndAddConceptualArg"),
          methodName("createVekArgFromParamVals"),
          methodName("copyConceptualArgsToImplementation"),
          methodName("createAndAddImplementationArg"),
          methodName("setVekEntryParameters")}},
        {kTable,
         "some description",
         {},
         {},
         {property("Name", "char", kHidden),
          property("PostLoadCallback", "char", kHidden),
          property("PreZMKBuildCallback", "char", kHidden),
          property("Version", "char", kPassedOn),
          property("ReservedSymbols", "any", kPassedOn),
          property("StringResolutionMap", "any"),
          property("AllEntries", "any", kPassedOn),
          property("ArgValue", "any", kHidden),
          property("Datenum", "double scalar", kHidden | kPassedOn),
          property("OS", "char", kHidden),
          property("CurrentOS", "char", kHidden),
          property("TargetOS", "char", kHidden),
          property("Inhouse", "logical scalar", kHidden),
          property("EnableTrace", "logical scalar"),
          property("UseInAccelOnly", "logical scalar", kHidden),
          method("resetUsageCounts", on(kTable, "void")),
          method("addEntry", on(kTable, "void", "any, logical scalar")),
          method("addEntry", on(kTable, "void", "any")),
          method("getReadOnlyVekArgFromString", on(kTable, "any", "char, char")),
          method("getVekArgFromString", on(kTable, "any", "char, char")),
          method("getVekArgFromString",
                 on(kTable, "any", "char, char, double scalar, double scalar")),
          method("getVekArgFromString", on(kTable, "any", "char, char, double scalar")),
          method("getVekDWorkFromString", on(kTable, "any", "char, char")),
          method("match", on(kTable, "any",
                             "any, double scalar, double scalar, double scalar, double scalar, "
                             "logical scalar")),
          method("registerCFunctionEntry",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, char, char, char, char")),
          method("registerCPPFunctionEntry",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, char, char, char, char, char")),
          method("registerCFunctionEntryWithSE",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, char, char, char, char")),
          method("registerCMacroEntry",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, char, char, char, char")),
          method("registerCPromotableMacroEntry",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, char, char, char, char")),
          method("registerCConstantEntry",
                 on(kTable, "any", "int32 scalar, char, char, char, char, char, char, char")),
          method("registerCustomizationEntry",
                 on(kTable, "any",
                    "int32 scalar, int32 scalar, char, char, char, logical scalar, char, "
                    "logical scalar")),
          method("registerCustomizationEntry",
                 "ZMK.VekEntry <- ZMK.VekTable, int32 scalar, int32 scalar, char, char, char, "
                 "logical scalar, char",
                 "Static"),
          method("setReservedIdentifiers", on(kTable, "void", "any")),
          method("getReservedIdentifiers", on(kTable, "any")),
          method("testArgs", on(kTable, "any", "char")),
          method("getCopy", on(kTable, "any")),
          method("copy", on(kTable, "any")),
          method("serialize", on(kTable, "void", "char")),
          method("compare", on(kTable, "logical scalar", kTable), "Hidden"),
          method("doPostLoadProcessing", on(kTable, "void"), "Hidden"),
          constructor("ZMK.VekTable obj <-"),
          methodName("createMOXEntry")}},
    };
    return all;
}

class RegisteredEntryOrTableClass : public ::testing::TestWithParam<ClassTable> {
protected:
    static void SetUpTestSuite() { ondo_vek_getIVRA_ZMKPackage(); }
};

TEST_P(RegisteredEntryOrTableClass, MatchesItsTable) {
    expectRegisteredAs(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PackageZMK, RegisteredEntryOrTableClass, ::testing::ValuesIn(tables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info) {
                             return info.param.name.substr(4);
                         });

} // namespace
