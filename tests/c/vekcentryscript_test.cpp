/*
 * Checks the script text that recreates a C entry. serialize() strings pieces together in a fixed
 * order: the class line, the entry's parameters or C++ switch, entry information, conceptual
 * arguments, algorithm parameters or work arguments, the implementation and the name. Small entry
 * kinds override single pieces with marker lines such as "% params", so a test can see which piece
 * was written and where. The general properties are tested on their own through
 * serializeGeneralProps, which leaves out values equal to those of a default entry it is given.
 */
#include "c/vekcentry.h"

#include "base/vekargdwork.h"
#include "base/vekentryinfo.h"
#include "bindings/vekcentrycos.h"
#include "c/vekcentrytestsupport.h"

#include <ivra/cosclass.h>
#include <ondo/assert.h>
#include <ondo_vek/base/implementation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace centry_test;
using ZMK_CORE::Implementation;
using ZMK_CORE::VekEntry;

// A function entry as the entry kinds write one: its parameters call holds
// the general properties against a default entry of its kind.
class FunctionEntry : public VekCEntry {
public:
    using VekCEntry::VekCEntry;
    const char* getEntryClassName() const override { return "VekCFunctionEntry"; }
    bool isCFunctionEntry() const override { return true; }
    void serializeProperties(std::string& out) const override {
        // Built afresh for each call and released at its end. It is of the same kind as the entry,
        // so defaults that belong to the kind do not show up as differences.
        Ptr<FunctionEntry> const defaults(new FunctionEntry());
        out += "hEnt.setVekCFunctionEntryParameters( ...\n";
        serializeGeneralProps(out, defaults.get());
        out += ");\n";
    }
    void serializeAlgorithmParams(std::string& out) const override { out += "% params\n"; }
    void serializeEntryName(std::string& out) const override { out += "% name\n"; }
};

// Answers true to both kind questions, so the test can show that the semaphore case wins: its
// algorithm parameters are never written although it also counts as a function entry.
class SemaphoreEntry : public VekCEntry {
public:
    using VekCEntry::VekCEntry;
    bool isCSemaphoreEntry() const override { return true; }
    bool isCFunctionEntry() const override { return true; }
    void serializeAlgorithmParams(std::string& out) const override { out += "% params\n"; }
};

// An entry whose class users write in the scripting language.
class ScriptedFunctionEntry : public VekCEntry {
public:
    // With a null class name the entry keeps its usual peer and is written as ZMK.VekCEntry.
    explicit ScriptedFunctionEntry(const char* scriptingClass) {
        if (scriptingClass != nullptr) {
            adoptCOSI(ZMK_CORE::VekCEntryCOS::createPeerAs(this, scriptingClass));
        }
    }
    // Neither expected class line contains this name, which shows that the line is taken from the
    // peer's class and not from here.
    const char* getEntryClassName() const override { return "VekCFunctionEntryQZ"; }
};

class VekCEntryScript : public impl_test::NoLeakedPeers {};

// Expected texts are put together from the arguments' own serializers. The tests therefore pin the
// order of the pieces and the lines between them, not how an argument is written.
std::string argText(const VekArg& arg) {
    std::string text;
    arg.serializeArg(text);
    return text;
}

std::string implText(const Implementation& impl) {
    std::string text;
    impl.serialize(text);
    return text;
}

TEST_F(VekCEntryScript, AnEntryWritesItsClassArgumentsAndImplementation) {
    Ptr<VekCEntry> const entry = validEntry();
    std::string expected = "hEnt = ZMK.VekCEntry;\n% Conceptual Args\n\n";
    for (const VekArg* arg : entry->getConceptualArgs()) {
        expected += argText(*arg) + "hEnt.addConceptualArg(arg);\n\n";
    }
    expected += implText(*entry->getImplementation());
    EXPECT_EQ(entry->serialize(), expected);
}

TEST_F(VekCEntryScript, EachCallWritesTheTextAfresh) {
    Ptr<VekCEntry> const first = validEntry();
    Ptr<VekCEntry> const second(new VekCEntry());
    // Copied into a std::string at once, so the comparison at the end does not depend on how long
    // the returned text stays valid after other calls.
    std::string const firstText = first->serialize();
    EXPECT_EQ(std::string(second->serialize()), "hEnt = ZMK.VekCEntry;\n% Conceptual Args\n\n" +
                                                    implText(*second->getImplementation()));
    EXPECT_EQ(first->serialize(), firstText);
}

TEST_F(VekCEntryScript, ACPPEntryEnablesCPPFirst) {
    Ptr<VekCEntry> const entry = validEntry();
    entry->enableNpopulateCPP();
    std::string const text = entry->serialize();
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCEntry;\nhEnt.enableCPP();\n% Conceptual Args\n\n", 0), 0u)
        << text;
    std::string cpp;
    entry->serializeImplementationType(cpp);
    EXPECT_EQ(cpp, "hEnt.enableCPP();\n");
}

TEST_F(VekCEntryScript, AnEntryWithoutImplementationStillWrites) {
    Ptr<VekCEntry> const entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    // Without an implementation its text is left out, but the ImplementationName property remains,
    // with an empty value.
    entry->setImplementation(nullptr);
    EXPECT_STREQ(entry->serialize(), "hEnt = ZMK.VekCEntry;\n% Conceptual Args\n\n");
    std::string props;
    entry->serializeGeneralProps(props, nullptr);
    EXPECT_EQ(props, "          'Key', 'fcn', ...\n"
                     "          'Priority', 100, ...\n"
                     "          'ImplementationName', ''");
}

TEST_F(VekCEntryScript, DefaultPropertiesWriteOnlyKeyPriorityNameAndFilledLists) {
    Ptr<FunctionEntry> const entry(new FunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn_impl");
    // Only two of the lists are filled, and only these two are expected. The separator stands in
    // front of a property or element, not behind it, so the last one ends without a trailing ",
    // ...".
    entry->addAdditionalHeaderFile("a.h");
    entry->addSearchPath("s1");
    entry->addSearchPath("s2");
    Ptr<FunctionEntry> const defaults(new FunctionEntry());
    std::string props;
    entry->serializeGeneralProps(props, defaults.get());
    EXPECT_EQ(props, "          'Key', 'fcn', ...\n"
                     "          'Priority', 100, ...\n"
                     "          'ImplementationName', 'fcn_impl', ...\n"
                     "          'AdditionalHeaderFiles', { ...\n"
                     "                'a.h'}, ...\n"
                     "          'SearchPaths', { ...\n"
                     "                's1', ...\n"
                     "                's2'}");
}

TEST_F(VekCEntryScript, WhatDiffersFromTheDefaultsIsWrittenInItsOrder) {
    Ptr<FunctionEntry> const entry(
        new FunctionEntry(VekCEntry::FCN_IMPL_MACRO, 7, "fcn", "gen", "gen.c"));
    cImpl(*entry).setName("fcn");
    cImpl(*entry).setDeclarationFile("fcn.h");
    entry->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    entry->setRoundingModes({VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO});
    entry->setTypeConversionMode(VekEntry::ZMK_IMPLICIT_CONVERSION);
    // The lists are filled in another order than the one they are written in: OtherFiles comes
    // first here and last among the lists in the text.
    entry->addOtherFile("x.txt");
    entry->addAdditionalLinkFlag("-la");
    entry->addAdditionalIncludePath("inc");
    entry->addAdditionalHeaderFile("a.h");
    entry->addAdditionalHeaderFile("b.h");
    entry->setSideEffects(true);
    entry->setSupportSymbolicDims(true);
    entry->setStoreFcnReturnInLocalVar(true);
    Ptr<FunctionEntry> const defaults(new FunctionEntry());
    std::string props;
    entry->serializeGeneralProps(props, defaults.get());
    // No line above sets AcceptExprInput, yet it is expected as false. The plain entry of the test
    // before does not write it, so it follows from the settings that differ here.
    EXPECT_EQ(props, "          'Key', 'fcn', ...\n"
                     "          'Priority', 7, ...\n"
                     "          'ImplementationName', 'fcn', ...\n"
                     "          'SaturationMode', 'ZMK_SATURATE_ON_OVERFLOW', ...\n"
                     "          'RoundingModes', { ...\n"
                     "                'ZMK_ROUND_FLOOR', ...\n"
                     "                'ZMK_ROUND_ZERO'}, ...\n"
                     "          'ImplType', 'FCN_IMPL_MACRO', ...\n"
                     "          'ImplementationHeaderFile', 'fcn.h', ...\n"
                     "          'GenCallback', 'gen', ...\n"
                     "          'GenFileName', 'gen.c', ...\n"
                     "          'TypeConversionMode', 'ZMK_IMPLICIT_CONVERSION', ...\n"
                     "          'AdditionalHeaderFiles', { ...\n"
                     "                'a.h', ...\n"
                     "                'b.h'}, ...\n"
                     "          'AdditionalIncludePaths', { ...\n"
                     "                'inc'}, ...\n"
                     "          'AdditionalLinkFlags', { ...\n"
                     "                '-la'}, ...\n"
                     "          'OtherFiles', { ...\n"
                     "                'x.txt'}, ...\n"
                     "          'AcceptExprInput', false, ...\n"
                     "          'SideEffects', true, ...\n"
                     "          'SupportSymbolicDimensions', true, ...\n"
                     "          'StoreFcnReturnInLocalVar', true");
}

TEST_F(VekCEntryScript, EveryListIsWrittenInTheScriptOrder) {
    Ptr<VekCEntry> const entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    entry->setImplementation(nullptr);
    for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
        // One element in each list is enough, since an empty list would not be written and could
        // not be found below.
        entry->getBuildList(static_cast<VekCEntry::BuildList>(i))->addElement("t");
    }
    std::string props;
    entry->serializeGeneralProps(props, nullptr);
    std::size_t previous = 0;
    for (const char* name :
         {"AdditionalHeaderFiles", "AdditionalIncludePaths", "AdditionalSourceFiles",
          "AdditionalSourcePaths", "AdditionalLinkObjs", "AdditionalLinkObjsPaths",
          "AdditionalLinkFlags", "AdditionalCompileFlags", "SearchPaths", "OtherFiles"}) {
        // The search text includes the separator before the name and the brace after it, so
        // AdditionalLinkObjs cannot be found inside AdditionalLinkObjsPaths, nor a list name
        // inside some value.
        std::size_t const at = props.find(", ...\n          '" + std::string(name) + "', {");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
}

TEST_F(VekCEntryScript, QuotesInTextsAreDoubledSoTheScriptRebuildsTheEntry) {
    // Each text property gets one quote. In the script a quote inside a quoted text is written
    // twice, so it's becomes 'it''s'; a single one would end the text early.
    Ptr<FunctionEntry> const entry(
        new FunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "it's", "gen'cb", "out'.c"));
    cImpl(*entry).setName("o'k");
    cImpl(*entry).setDeclarationFile("a'.h");
    entry->addAdditionalHeaderFile("x'y.h");
    std::string props;
    entry->serializeGeneralProps(props, nullptr);
    EXPECT_EQ(props, "          'Key', 'it''s', ...\n"
                     "          'Priority', 100, ...\n"
                     "          'ImplementationName', 'o''k', ...\n"
                     "          'ImplementationHeaderFile', 'a''.h', ...\n"
                     "          'GenCallback', 'gen''cb', ...\n"
                     "          'GenFileName', 'out''.c', ...\n"
                     "          'AdditionalHeaderFiles', { ...\n"
                     "                'x''y.h'}");
}

TEST_F(VekCEntryScript, AFunctionEntryWritesItsParametersAndAlgorithmParams) {
    Ptr<FunctionEntry> const entry(new FunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    addConceptual(*entry, {"y1:int16:out"});
    setReturn(*entry, "y1:int16:out");
    // The parameters call comes before the arguments. Its closing ");" follows the last property
    // directly, because serializeGeneralProps ends without a separator and the override adds the
    // rest.
    std::string const expected = "hEnt = ZMK.VekCFunctionEntry;\n"
                                 "hEnt.setVekCFunctionEntryParameters( ...\n"
                                 "          'Key', 'fcn', ...\n"
                                 "          'Priority', 100, ...\n"
                                 "          'ImplementationName', 'fcn');\n"
                                 "% Conceptual Args\n\n" +
                                 argText(*entry->getConceptualArgAtIndex(0)) +
                                 "hEnt.addConceptualArg(arg);\n\n"
                                 "% params\n" +
                                 implText(*entry->getImplementation()) + "% name\n";
    EXPECT_EQ(entry->serialize(), expected);
}

TEST_F(VekCEntryScript, ASemaphoreEntryWritesItsWorkArgumentsInsteadOfAlgorithmParams) {
    Ptr<SemaphoreEntry> const entry(new SemaphoreEntry());
    // The heading for work arguments appears only once there is one, so an entry without any
    // writes neither block.
    std::string const withoutWork = entry->serialize();
    EXPECT_EQ(withoutWork.find("% params"), std::string::npos);
    EXPECT_EQ(withoutWork.find("% DWork Args"), std::string::npos);

    Ptr<VekArg> const work(ZMK_CORE::createVekDWorkArgFromTypeString("d1", "int32"));
    ASSERT_NE(work, nullptr);
    entry->addDWorkArg(work.get());
    std::string const withWork = entry->serialize();
    std::string const expected = "% DWork Args\n\n" + argText(*work) + "hEnt.addDWorkArg(arg);\n\n";
    // Searched for rather than compared whole, since only this block matters here. The piece is
    // then written alone and must be identical.
    EXPECT_NE(withWork.find(expected), std::string::npos) << withWork;
    std::string pieces;
    entry->serializeDWorkArgs(pieces);
    EXPECT_EQ(pieces, expected);
}

TEST_F(VekCEntryScript, TheEntryInformationIsWrittenBeforeTheArguments) {
    // The key decides: "cexp" comes with entry information, while the "fcn" entries above are
    // expected without any such text.
    Ptr<VekCEntry> const entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "cexp"));
    ASSERT_NE(entry->getEntryInfo(), nullptr);
    std::string info;
    entry->getEntryInfo()->serialize(info);
    std::string mine;
    entry->serializeEntryInfo(mine);
    EXPECT_EQ(mine, info);
    EXPECT_EQ(std::string(entry->serialize()), "hEnt = ZMK.VekCEntry;\n" + info +
                                                   "% Conceptual Args\n\n" +
                                                   implText(*entry->getImplementation()));
}

TEST_F(VekCEntryScript, ScriptedClassesAreWrittenByTheObjectsOwnClass) {
    ivra::ScriptClassDefinition definition;
    definition.name = "myFcnEntry";
    definition.superclasses = {"ZMK.VekCEntry"};
    // The base class has to exist before the definition names it as a superclass. The inner block
    // below then releases both entries before the class is removed again.
    ZMK_CORE::VekCEntryCOS::ensureClass();
    ivra::defineScriptClass(definition);
    {
        Ptr<ScriptedFunctionEntry> const scripted(new ScriptedFunctionEntry("myFcnEntry"));
        std::string text;
        scripted->serializeClassName(text);
        EXPECT_EQ(text, "hEnt = myFcnEntry;\n");

        Ptr<ScriptedFunctionEntry> const packaged(new ScriptedFunctionEntry(nullptr));
        // Pieces are appended to the string they are given, so the first class line has to be
        // cleared away.
        text.clear();
        packaged->serializeClassName(text);
        EXPECT_EQ(text, "hEnt = ZMK.VekCEntry;\n");
    }
    ivra::removeScriptClass("myFcnEntry");
}

TEST_F(VekCEntryScript, OnlyTheEntryKindsWithAlgorithmParamsMayWriteThem) {
    // Turns a failed assertion into an exception for this scope, so the test can catch and inspect
    // it. Without the ADD_FAILURE below, a call that asserts nothing would pass unnoticed.
    CG::ScopedThrowingAssertionHandler const handler;
    Ptr<VekCEntry> const entry(new VekCEntry());
    std::string out;
    try {
        entry->serializeAlgorithmParams(out);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "c/vekcentry");
        // The asserted expression is the constant 0, so the base method fails whenever it is
        // reached.
        EXPECT_EQ(failure.expression(), "0");
    }
}

} // namespace
