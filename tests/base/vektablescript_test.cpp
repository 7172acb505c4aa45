// A table written as a script and run by the interpreter is the same table
// again: the same content checksum and the same entries, for every entry
// kind; and every entry's own script text builds the same entry.
#include "tablescripttestsupport.h"

#include "bindings/vekentrycos.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcfunctionentrygenerator.h"
#include "c/vekcfunctionentryqz.h"
#include "c/vekcoperationentry.h"
#include "c/vekcoperationentrygenerator.h"
#include "c/vekcoperationentrygenerator_netslope.h"
#include "c/vekcoperationentrygenerator_range.h"
#include "c/vekcoperationentrygenerator_range_fixedexp.h"
#include "c/vekcoperationentryqz.h"

#include <ondo_vek/base/vekentry.h>

#include <ivra/objectarray.h>
#include <tv_services/exception.h>

#include <vector>

namespace {

using namespace tablescript_test;
using ZMK_CORE::Argument;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCOperationEntry;
using ZMK_CORE::VekEntry;

void plainFunction(VekTable& table) {
    table.registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_math.h", nullptr,
                                 nullptr);
}

void functionWithEverySetting(VekTable& table) {
    PeerRef<VekCFunctionEntry> entry = PeerRef<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_MACRO, 7, "atan2", "gen_cb", "gen.m"));
    addSignature(*entry, "single", 2, "fast_atan2");
    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setRoundingModes({VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO});
    entry->setTypeConversionMode(VekEntry::ZMK_IMPLICIT_CONVERSION);
    cImpl(*entry).setDeclarationFile("fast's.h");
    cImpl(*entry).setDefinitionFile("fast.c");
    cImpl(*entry).setDeclarationPath("/inc");
    cImpl(*entry).setDefinitionPath("/src");
    entry->addAdditionalHeaderFile("a.h");
    entry->addAdditionalHeaderFile("b.h");
    entry->addAdditionalLinkFlag("-lfast");
    entry->addSearchPath("/search");
    entry->setSideEffects(true);
    entry->setStoreFcnReturnInLocalVar(true);
    table.addEntry(entry.get(), true);
}

// exp(u1) as my_exp_into(u1, &y1): the output comes back through a pointer.
void pointerOutput(VekTable& table) {
    PeerRef<VekCFunctionEntry> entry = PeerRef<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "exp"));
    entry->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(argument("u1", "double").get());
    cImpl(*entry).setName("my_exp_into");
    cImpl(*entry).setReturn(argument("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    cImpl(*entry).addArgument(argument("u1", "double").get());
    cImpl(*entry).addArgument(argument("y1", "double*", Argument::ZMK_IO_OUTPUT).get());
    table.addEntry(entry.get(), true);
}

void macroAndConstant(VekTable& table) {
    table.registerCMacroEntry(90, 1, "abs", "int32", "ABS", "int32", "abs.h", nullptr, nullptr);
    table.registerCConstantEntry(100, "pi", "double", "MY_PI", "double", "consts.h", nullptr,
                                 nullptr);
}

void cppFunction(VekTable& table) {
    table.registerCPPFunctionEntry(100, 1, "sqrt", "double", "fast_sqrt", "double", "fast.hpp",
                                   "fastmath", nullptr, nullptr);
}

void customization(VekTable& table) {
    table.registerCustomizationEntry(100, 1, "cos", "double", "double", true, "ENABLE", false);
}

template <class Entry>
void operation(VekTable& table, VekCOperationEntry::OperationType op, const char* type,
               int inputs) {
    PeerRef<Entry> entry = PeerRef<Entry>::adopt(new Entry(VekCEntry::FCN_IMPL_FUNCT, 50, op));
    addSignature(*entry, type, inputs, "my_op");
    cImpl(*entry).setDeclarationFile("ops.h");
    table.addEntry(entry.get(), true);
}

// Generators compute the scaling: their arguments leave it open.
constexpr const char kOpenScaling[] = "fixdt(1,16,*,*)";

void operations(VekTable& table) {
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_MUL, "int16", 2);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_MULDIV, "int32", 3);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_CAST, "int8", 1);
    operation<VekCOperationEntry>(table, VekCOperationEntry::ZMK_OP_SRA, "uint16", 2);
}

void operationGenerators(VekTable& table) {
    operation<ZMK_CORE::VekCOperationEntryGenerator>(table, VekCOperationEntry::ZMK_OP_ADD,
                                                     kOpenScaling, 2);
    operation<ZMK_CORE::VekCOperationEntryGenerator_NetSlope>(table, VekCOperationEntry::ZMK_OP_MUL,
                                                              kOpenScaling, 2);
    operation<ZMK_CORE::VekCOperationEntryGenerator_Range>(table, VekCOperationEntry::ZMK_OP_MINUS,
                                                           kOpenScaling, 2);
    operation<ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp>(
        table, VekCOperationEntry::ZMK_OP_DIV, kOpenScaling, 2);
}

void functionGenerator(VekTable& table) {
    PeerRef<ZMK_CORE::VekCFunctionEntryGenerator> entry =
        PeerRef<ZMK_CORE::VekCFunctionEntryGenerator>::adopt(
            new ZMK_CORE::VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "tan"));
    addSignature(*entry, "double", 1, "gen_tan");
    table.addEntry(entry.get(), true);
}

void scriptedKinds(VekTable& table) {
    PeerRef<ZMK_CORE::VekCFunctionEntryQZ> function = PeerRef<ZMK_CORE::VekCFunctionEntryQZ>::adopt(
        new ZMK_CORE::VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100, "log"));
    addSignature(*function, "double", 1, "qz_log");
    table.addEntry(function.get(), true);
    operation<ZMK_CORE::VekCOperationEntryQZ>(table, VekCOperationEntry::ZMK_OP_ADD, "int8", 2);
}

void tableSettings(VekTable& table) {
    plainFunction(table);
    table.setOS("GLNXA64");
    table.setPostLoadCallback("after_load");
    table.setPreZMKBuildCallback("before_build");
    qvArray map = qvArray::cellRow({qvArray::string("$A"), qvArray::string("it's")});
    table.setStringResolutionMap(&map);
    qvArray header = qvArray::structScalar({"HeaderName", "ReservedIds"});
    header.setField(0, "HeaderName", qvArray::string("my_math.h"));
    header.setField(0, "ReservedIds",
                    qvArray::cellRow({qvArray::string("my_sin"), qvArray::string("MY_PI")}));
    qvArray library = qvArray::structScalar({"LibraryName", "HeaderInfos"});
    library.setField(0, "LibraryName", qvArray::string("mylib"));
    library.setField(0, "HeaderInfos", qvArray::cellRow({header}));
    qvArray ids = qvArray::cellRow({library});
    table.setReservedIdentifiers(&ids);
}

struct RoundTripCase {
    const char* name;
    void (*build)(VekTable&);
    // The member that the scripting classes do not register yet and the
    // written text needs; empty when the round trip is complete.
    const char* missingMember;
};

const RoundTripCase kCases[] = {
    {"plain function", &plainFunction, ""},
    {"function with every setting", &functionWithEverySetting, ""},
    {"output through a pointer", &pointerOutput, ""},
    {"macro and constant", &macroAndConstant, ""},
    {"C++ function", &cppFunction, ""},
    {"customization", &customization, ""},
    {"operations", &operations, ""},
    {"operation generators", &operationGenerators, ""},
    {"function generator", &functionGenerator, ""},
    {"entries written in the scripting language", &scriptedKinds, ""},
    {"table settings", &tableSettings, ""},
};

std::vector<VekEntry*> entriesOf(const VekTable& table) {
    std::vector<VekEntry*> entries;
    table.forEachEntry([&entries](VekEntry* entry) { entries.push_back(entry); });
    return entries;
}

// The entry's own text, run where a table script would run it.
PeerRef<VekEntry> runEntryText(VekEntry& entry) {
    std::string const text =
        std::string("function hEnt = entry_text\nhLib = ZMK.VekTable;\n") + entry.serialize();
    std::vector<qvArray> const out = inRunFunction(text, {}, 1, "entry_text.m");
    return PeerRef<VekEntry>(
        ZMK_CORE::VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(&out.at(0), 0)));
}

class TableScriptRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
};

TEST_P(TableScriptRoundTrip, TheWrittenTableRebuildsTheSameTable) {
    const RoundTripCase& c = GetParam();
    PeerRef<VekTable> const original = PeerRef<VekTable>::adopt(new VekTable());
    c.build(*original);
    std::string const text = scriptOf(*original);
    if (*c.missingMember != '\0') {
        try {
            runTableScript(text);
            ADD_FAILURE() << c.name << ": runs now; the case is complete";
        } catch (const tvsvIException& error) {
            EXPECT_NE(error.diagnostic().fullText().find(c.missingMember), std::string::npos)
                << error.diagnostic().fullText();
        }
        return;
    }
    PeerRef<VekTable> rebuilt;
    try {
        rebuilt = runTableScript(text);
    } catch (const tvsvIException& error) {
        FAIL() << c.name << ": " << error.diagnostic().fullText() << "\n" << text;
    }
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(original->compare(rebuilt.get())) << text;
    std::vector<VekEntry*> const before = entriesOf(*original);
    std::vector<VekEntry*> const after = entriesOf(*rebuilt);
    ASSERT_EQ(before.size(), after.size()) << text;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_STREQ(before[i]->getEntryClassName(), after[i]->getEntryClassName());
        EXPECT_STREQ(before[i]->getKey(), after[i]->getKey());
        EXPECT_TRUE(before[i]->compare(after[i])) << i << "\n" << text;
    }
}

TEST_P(TableScriptRoundTrip, EveryEntrysOwnTextRebuildsTheEntry) {
    const RoundTripCase& c = GetParam();
    if (*c.missingMember != '\0') {
        return;
    }
    PeerRef<VekTable> const original = PeerRef<VekTable>::adopt(new VekTable());
    c.build(*original);
    for (VekEntry* entry : entriesOf(*original)) {
        PeerRef<VekEntry> rebuilt;
        try {
            rebuilt = runEntryText(*entry);
        } catch (const tvsvIException& error) {
            ADD_FAILURE() << c.name << ": " << error.diagnostic().fullText() << "\n"
                          << entry->serialize();
            continue;
        }
        ASSERT_TRUE(rebuilt);
        EXPECT_TRUE(entry->compare(rebuilt.get())) << entry->serialize();
    }
}

INSTANTIATE_TEST_SUITE_P(EntryKinds, TableScriptRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// The host's bodies of the declared-only methods answer bad input with a
// diagnostic.
class TableScriptHelpers : public ::testing::Test {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
    static std::string causeOf(const std::string& statements) {
        inWorkspace workspace;
        try {
            inRunScript("hLib = ZMK.VekTable;\n" + statements, workspace);
        } catch (const tvsvIException& error) {
            const tvsvDiagnosticImpl& diagnostic = error.diagnostic();
            return diagnostic.causes().empty() ? diagnostic.identifier()
                                               : diagnostic.causes().front().identifier();
        }
        return "no failure";
    }
};

TEST_F(TableScriptHelpers, BadSignaturesAndParametersAreDiagnostics) {
    struct Case {
        const char* statements;
        const char* cause;
    } const cases[] = {
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin(double u1)', 'double y1 = f( double u1 )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( double u1 )', 'f( double u1 )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = double u1 % double u2', 'double y1 = f( )');",
         "lustrin:tables:UnreadableSpecification"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( double u1 )');",
         "lustrin:script:TooManyInputs"},
        {"hEnt = createMOXEntry(hLib, 1, 'double y1 = f( double u1 )');", "lustrin:script:NotText"},
        {"hEnt = createMOXEntry(hLib, 'double y1 = sin( nosuchtype u1 )', 'double y1 = f( double "
         "u1 )');",
         "Ferrovane:vek:UnsupportedDataType"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters('Priority');",
         "lustrin:tables:UnpairedParameters"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters('NoSuchThing', 1);",
         "ivra:property:UnknownProperty"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setVekCFunctionEntryParameters(3, 1);",
         "lustrin:script:NotText"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.setAlgorithmParameters(3);",
         "lustrin:tables:UnpairedParameters"},
        {"hEnt = ZMK.VekCFunctionEntry;\nhEnt.noSuchMethod(3);", "ivra:method:UnknownMethod"},
        {"hLib.addEntry(1, 2, 3);", "ivra:method:WrongNumberOfInputs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(causeOf(c.statements), c.cause) << c.statements;
    }
}

TEST_F(TableScriptHelpers, AnOperatorSignatureMakesAnOperationEntry) {
    inWorkspace workspace;
    inRunScript(
        "hLib = ZMK.VekTable;\n"
        "hEnt = createMOXEntry(hLib, 'int16 y1 = ( int8 u1 )', 'int16 y1 = widen( int8 u1 )');\n"
        "hEnt.setVekCOperationEntryParameters('Priority', 3, 'ImplementationHeaderFile', 'w.h');\n"
        "p = hEnt.Priority;\n",
        workspace);
    EXPECT_EQ(workspace.at("hEnt").className(), "ZMK.VekCOperationEntry");
    const VekEntry* entry = ZMK_CORE::VekEntryCOS::findOrCreateBoundObject(
        ivra::omGetArrayElement(&workspace.at("hEnt"), 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getKey(), "ZMK_OP_CAST");
    EXPECT_EQ(workspace.at("p").numberAt(0), 3);
}

} // namespace
