// The exact text of the table writer: the function line with the bare file
// name, the table, each entry by its kind, the string-resolution map and the
// reserved identifiers.
#include "base/moxserializer.h"

#include "tablescripttestsupport.h"

#include "c/vekcfunctionentry.h"
#include "c/vekcfunctionentrygenerator.h"
#include "c/vekcoperationentry.h"

#include <ondo_vek/base/vekentry.h>

#include <tv_services/exception.h>

namespace {

using namespace tablescript_test;
using ZMK_CORE::Argument;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCOperationEntry;
using ZMK_CORE::VekEntry;

constexpr const char kTableStart[] = "hLib = ZMK.VekTable;\n";

// The text between the parameter call's first line and its close.
std::string parametersOf(const std::string& text, const char* call) {
    std::size_t const start = text.find(std::string(call) + "( ...\n");
    std::size_t const end = text.find(");\n\n", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "no parameter call in:\n" + text;
    }
    std::size_t const first = start + std::string(call).size() + 6;
    return text.substr(first, end - first);
}

class MoxSerializerText : public ::testing::Test {
protected:
    void SetUp() override { ondo_vek_getIVRA_ZMKPackage(); }
    PeerRef<VekTable> m_table = PeerRef<VekTable>::adopt(new VekTable("T"));
};

TEST_F(MoxSerializerText, AnEmptyTableIsTheFunctionLineAndTheTableOnly) {
    m_table->setOS("GLNXA64");
    m_table->setPostLoadCallback("after_load");
    m_table->setPreZMKBuildCallback("before_build");
    TempFile const file("empty_table.m");
    m_table->serialize(file.path().c_str());
    std::string const name = file.path().substr(5, file.path().size() - 7);
    EXPECT_EQ(readFile(file.path()), "function hLib = " + name + "\n\n\n" + kTableStart);
}

TEST_F(MoxSerializerText, TheFunctionLineHoldsTheBareFileName) {
    TempFile const file("bare.name.m");
    m_table->serialize(file.path().c_str());
    std::string const text = readFile(file.path());
    std::string const stem = file.path().substr(5, file.path().rfind('.') - 5);
    EXPECT_EQ(text.substr(0, text.find('\n')), "function hLib = " + stem);
}

TEST_F(MoxSerializerText, AFunctionEntryIsCreatedFromItsTwoSignatures) {
    m_table->registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_math.h",
                                    nullptr, nullptr);
    std::string const text = scriptOf(*m_table);
    EXPECT_EQ(text.substr(text.find(kTableStart)),
              std::string(kTableStart) + "%---------- entry: sin ----------- \n"
                                         "hEnt = createMOXEntry(hLib, ...\n"
                                         "    'double y1 = sin( double u1 )', ...\n"
                                         "    'double y1 = my_sin( double u1 )');\n"
                                         "hEnt.setVekCFunctionEntryParameters( ...\n"
                                         "          'Priority', 100, ...\n"
                                         "          'ImplementationHeaderFile', 'my_math.h');\n"
                                         "\n"
                                         "hEnt.EntryInfo.Algorithm = 'ZMK_UNSPECIFIED';\n"
                                         "\n"
                                         "\n"
                                         "hLib.addEntry( hEnt ); \n\n");
}

TEST_F(MoxSerializerText, ParametersEqualToTheDefaultsAreLeftOut) {
    PeerRef<VekCFunctionEntry> entry = PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry(
        VekCEntry::FCN_IMPL_FUNCT, 7, "atan2", "gen_cb", "gen.m", true, false));
    addSignature(*entry, "double", 2, "fast_atan2");
    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setRoundingModes({VekEntry::ZMK_ROUND_FLOOR});
    cImpl(*entry).setDeclarationFile("fast.h");
    entry->addAdditionalHeaderFile("a.h");
    entry->addAdditionalHeaderFile("b.h");
    entry->addAdditionalCompileFlag("-O3");
    entry->setSideEffects(true);
    m_table->addEntry(entry.get(), true);
    EXPECT_EQ(parametersOf(scriptOf(*m_table), "hEnt.setVekCFunctionEntryParameters"),
              "          'Priority', 7, ...\n"
              "          'SaturationMode', 'ZMK_SATURATE_ON_OVERFLOW', ...\n"
              "          'RoundingModes', { ...\n"
              "                'ZMK_ROUND_FLOOR'}, ...\n"
              "          'ImplementationHeaderFile', 'fast.h', ...\n"
              "          'GenCallback', 'gen_cb', ...\n"
              "          'GenFileName', 'gen.m', ...\n"
              "          'AdditionalHeaderFiles', { ...\n"
              "                'a.h', ...\n"
              "                'b.h'}, ...\n"
              "          'AdditionalCompileFlags', { ...\n"
              "                '-O3'}, ...\n"
              "          'SideEffects', true, ...\n"
              "          'SlopesMustBeTheSame', true");
}

TEST_F(MoxSerializerText, AnOperationEntryHasNoAlgorithmParameterText) {
    PeerRef<VekCOperationEntry> entry = PeerRef<VekCOperationEntry>::adopt(
        new VekCOperationEntry(VekCEntry::FCN_IMPL_FUNCT, 50, VekCOperationEntry::ZMK_OP_MUL));
    addSignature(*entry, "int16", 2, "mul16");
    m_table->addEntry(entry.get(), true);
    std::string const text = scriptOf(*m_table);
    EXPECT_EQ(text.substr(text.find("%----")), "%---------- entry: ZMK_OP_MUL ----------- \n"
                                               "hEnt = createMOXEntry(hLib, ...\n"
                                               "    'int16 y1 = int16 u1 * int16 u2', ...\n"
                                               "    'int16 y1 = mul16( int16 u1, int16 u2 )');\n"
                                               "hEnt.setVekCOperationEntryParameters( ...\n"
                                               "          'Priority', 50);\n"
                                               "\n"
                                               "\n"
                                               "hLib.addEntry( hEnt ); \n\n");
}

TEST_F(MoxSerializerText, OtherKindsAndUnsignableEntriesWriteTheirOwnText) {
    PeerRef<ZMK_CORE::VekCFunctionEntryGenerator> generator =
        PeerRef<ZMK_CORE::VekCFunctionEntryGenerator>::adopt(
            new ZMK_CORE::VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, "tan"));
    addSignature(*generator, "double", 2, "gen_tan");
    m_table->addEntry(generator.get(), true);
    // Without a return the implementation has no signature.
    PeerRef<VekCFunctionEntry> noReturn = PeerRef<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "cos"));
    noReturn->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    cImpl(*noReturn).setName("my_cos");
    m_table->addEntry(noReturn.get(), true);
    std::string const generatorText = generator->serialize();
    std::string const noReturnText = noReturn->serialize();
    std::string const text = scriptOf(*m_table);
    EXPECT_EQ(text.find("createMOXEntry"), std::string::npos) << text;
    EXPECT_NE(text.find("%---------- entry: cos ----------- \n" + noReturnText +
                        "hLib.addEntry( hEnt ); \n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("%---------- entry: tan ----------- \n" + generatorText +
                        "hLib.addEntry( hEnt ); \n\n"),
              std::string::npos)
        << text;
}

TEST_F(MoxSerializerText, TableSettingsMapAndReservedIdentifiersQuoteTheirTexts) {
    m_table->registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_math.h",
                                    nullptr, nullptr);
    m_table->setOS("it's");
    m_table->setPostLoadCallback("after_load");
    m_table->setPreZMKBuildCallback("before_build");
    qvArray map = qvArray::cellRow({qvArray::string("$A"), qvArray::string("it's")});
    m_table->setStringResolutionMap(&map);
    qvArray header = qvArray::structScalar({"HeaderName", "ReservedIds"});
    header.setField(0, "HeaderName", qvArray::string("my_math.h"));
    header.setField(0, "ReservedIds",
                    qvArray::cellRow({qvArray::string("my_sin"), qvArray::string("MY_PI")}));
    qvArray library = qvArray::structScalar({"LibraryName", "HeaderInfos"});
    library.setField(0, "LibraryName", qvArray::string("my'lib"));
    library.setField(0, "HeaderInfos", qvArray::cellRow({header}));
    qvArray ids = qvArray::cellRow({library});
    m_table->setReservedIdentifiers(&ids);
    std::string const text = scriptOf(*m_table);
    EXPECT_NE(text.find(std::string(kTableStart) + "hLib.OS = 'it''s';\n"
                                                   "hLib.PostLoadCallback = 'after_load';\n\n"
                                                   "hLib.PreZMKBuildCallback = 'before_build';\n\n"
                                                   "%---------- entry: sin"),
              std::string::npos)
        << text;
    std::string const tail = "hLib.addEntry( hEnt ); \n\n";
    EXPECT_EQ(text.substr(text.rfind(tail) + tail.size()),
              "%% Add implementation name resolution map.\n"
              "% This should be a pair of strings. One for the identifier in the \n"
              "% implementation name and one for the expansion.\n"
              "hLib.StringResolutionMap = {'$A','it''s'};\n\n"
              "% Adding reserved identifies\n"
              "reservedId{1}.LibraryName = 'my''lib';\n"
              "reservedId{1}.HeaderInfos{1}.HeaderName = 'my_math.h';\n"
              "reservedId{1}.HeaderInfos{1}.ReservedIds = {'MY_PI','my_sin'};\n"
              "hLib.setReservedIdentifiers(reservedId);\n");
}

TEST_F(MoxSerializerText, EveryWrittenEntryIsMarkedAndASecondWriteIsTheSame) {
    m_table->registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_math.h",
                                    nullptr, nullptr);
    m_table->registerCFunctionEntry(100, 1, "cos", "double", "my_cos", "double", "my_math.h",
                                    nullptr, nullptr);
    std::string const first = scriptOf(*m_table);
    m_table->forEachEntry([](VekEntry* entry) { EXPECT_TRUE(entry->getIsSerialized()); });
    EXPECT_EQ(scriptOf(*m_table), first);
}

TEST_F(MoxSerializerText, AFileThatCannotBeOpenedIsTheFileOpenFailedDiagnostic) {
    const char* const path = "/nonexistent_folder_of_zmk_tests/t.m";
    try {
        m_table->serialize(path);
        FAIL() << "no diagnostic";
    } catch (const tvsvIException& error) {
        EXPECT_EQ(error.identifier(), "Ferrovane:vek:FileOpenFailed");
        ASSERT_EQ(error.arguments().size(), 1u);
        EXPECT_EQ(error.arguments()[0].text(), path);
    }
}

TEST_F(MoxSerializerText, ScriptsWriteATableThroughItsSerializeMethod) {
    TempFile const file("from_script.m");
    inWorkspace workspace;
    inRunScript("hLib = ZMK.VekTable;\nhLib.serialize('" + file.path() + "');\n", workspace);
    EXPECT_EQ(readFile(file.path()).substr(0, 16), "function hLib = ");
}

} // namespace
