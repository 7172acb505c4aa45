#include "base/vekcontroltestsupport.h"

#include "base/targetcharacteristics.h"

#include <hesk/vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using ZMK_CORE::TargetCharacteristics;
using ZMK_CORE::VekCEntry;

class VekControlBuildInfoTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_table = makeTable("T");
    }
    void TearDown() override {
        m_table.reset();
        ControlTest::TearDown();
    }
    void load() {
        control->registerTable(m_table.get());
        control->resetUsageCounts();
    }
    VekCEntry* cEntry(VekEntry* entry) { return dynamic_cast<VekCEntry*>(entry); }

    PeerRef<VekTable> m_table;
};

// --- Headers ----------------------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, AHeaderOfTwoUsedEntriesAndTheHostIsHandedOutOnce) {
    addFunction(*m_table, "sin", "double", "my_sin", "math_lib.h");
    addFunction(*m_table, "cos", "double", "my_cos", "math_lib.h");
    addFunction(*m_table, "tan", "double", "my_tan", "unused.h");
    load();
    control->addAdditionalHeaderFile("math_lib.h");
    control->addAdditionalHeaderFile("");
    lookup("sin", "double");
    lookup("cos", "double");
    EXPECT_EQ(listOf(*control, &VekControl::getUsedHeaders),
              std::vector<std::string>{"math_lib.h"});
}

TEST_F(VekControlBuildInfoTest, AdditionalHeadersAreHandedOutWithoutAnyHit) {
    control->addAdditionalHeaderFile("z.h");
    control->addAdditionalHeaderFile("a.h");
    control->addAdditionalHeaderFile(nullptr);
    EXPECT_EQ(listOf(*control, &VekControl::getUsedHeaders),
              (std::vector<std::string>{"a.h", "z.h"}));
    EXPECT_EQ(listOf(*control, &VekControl::getAdditionalHeaderFiles),
              (std::vector<std::string>{"a.h", "z.h"}));
    control->clearAdditionalHeaderFiles();
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
}

TEST_F(VekControlBuildInfoTest, RecordedHeadersAreQuotedUnlessTheyAlreadyAre) {
    addFunction(*m_table, "sin", "double", "my_sin", "plain.h");
    addFunction(*m_table, "cos", "double", "my_cos", "\"quoted.h\"");
    addFunction(*m_table, "tan", "double", "my_tan", "<system.h>");
    load();
    control->setRecording(true);
    lookup("sin", "double");
    lookup("cos", "double");
    lookup("tan", "double");
    EXPECT_EQ(listOf(*control, &VekControl::getRecordedUsedHeaders),
              // In the order of the texts as the entries give them.
              (std::vector<std::string>{"\"quoted.h\"", "<system.h>", "\"plain.h\""}));
    // The counted headers need a plain use.
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
}

TEST_F(VekControlBuildInfoTest, AnEntryHitOnlyWithoutEffectContributesNothing) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    cEntry(sine)->addAdditionalSourceFile("my_sin.c");
    load();
    lookup("sin", "double", kNoEffect);
    EXPECT_TRUE(impl().getHitCache()->contains(sine));
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedSourceFiles).empty());
    Vector used;
    control->getUsedEntries(&used);
    EXPECT_TRUE(used.isEmpty());
}

TEST_F(VekControlBuildInfoTest, TakingBackTheOnlyUseRemovesTheEntrysFiles) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    cEntry(sine)->addAdditionalSourceFile("my_sin.c");
    load();
    lookup("sin", "double");
    ASSERT_EQ(listOf(*control, &VekControl::getUsedSourceFiles),
              std::vector<std::string>{"my_sin.c"});
    control->adjustUsageInfoForUndoRepl(sine, nullptr);
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedSourceFiles).empty());
}

// --- The other lists
// -------------------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, EveryListComesFromTheUsedEntries) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    VekEntry* cosine = addFunction(*m_table, "cos", "double", "my_cos", "my_cos.h");
    for (VekCEntry* entry : {cEntry(sine), cEntry(cosine)}) {
        entry->addAdditionalSourceFile("shared.c");
        entry->addAdditionalSourceFile("");
        entry->addAdditionalIncludePath("/inc");
        entry->addAdditionalSourcePath("/src");
        entry->addAdditionalLinkObj("libm.a");
        entry->addAdditionalLinkObjPath("/lib");
        entry->addAdditionalLinkFlag("-lm");
        entry->addAdditionalCompileFlag("-O2");
        entry->addOtherFile("notes.txt");
        entry->addSearchPath("/search");
    }
    cEntry(cosine)->addAdditionalSourceFile("cos_only.c");
    load();
    lookup("sin", "double");
    lookup("cos", "double");

    // Files: sorted, unique, without empty texts.
    EXPECT_EQ(listOf(*control, &VekControl::getUsedSourceFiles),
              (std::vector<std::string>{"cos_only.c", "shared.c"}));
    // Paths, objects and flags: as the hit cache appends them.
    const std::vector<std::string> twice{"/inc", "/inc"};
    EXPECT_EQ(listOf(*control, &VekControl::getUsedIncludePaths), twice);
    EXPECT_EQ(listOf(*control, &VekControl::getUsedSourcePaths),
              (std::vector<std::string>{"/src", "/src"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedLinkObjs),
              (std::vector<std::string>{"libm.a", "libm.a"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedLinkObjsPaths),
              (std::vector<std::string>{"/lib", "/lib"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedLinkFlags),
              (std::vector<std::string>{"-lm", "-lm"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedCompileFlags),
              (std::vector<std::string>{"-O2", "-O2"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedOtherFiles),
              (std::vector<std::string>{"notes.txt", "notes.txt"}));
    EXPECT_EQ(listOf(*control, &VekControl::getUsedSearchPaths),
              (std::vector<std::string>{"/search", "/search"}));
    Vector used;
    control->getUsedEntries(&used);
    EXPECT_EQ(used.size(), 2u);
}

TEST_F(VekControlBuildInfoTest, WithoutAHitCacheTheListsStayAsGiven) {
    StringVector out;
    out.addElement("given");
    control->getUsedSourceFiles(&out);
    control->getUsedIncludePaths(&out);
    control->getUncopiedUsedSourceFiles(&out);
    control->getUncopiedUsedIncludePaths(&out);
    control->getUncopiedUsedSourcePaths(&out);
    control->getFilesCopiedToBldDir(&out);
    control->getRecordedUsedHeaders(&out);
    control->runFcnImpCallbacks("anything");
    EXPECT_EQ(out.elements(), std::vector<std::string>{"given"});
    EXPECT_FALSE(control->operationReplacementOccurred());
}

// --- Callbacks
// ------------------------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, PreBuildCallbacksRunInLoadOrder) {
    std::vector<std::string> order;
    tvsvScopedHostFunction first("beforeBuildA", [&](int, const std::vector<qvArray>&) {
        order.push_back("A");
        return std::vector<qvArray>{};
    });
    tvsvScopedHostFunction second("beforeBuildB", [&](int, const std::vector<qvArray>&) {
        order.push_back("B");
        return std::vector<qvArray>{};
    });
    PeerRef<VekTable> a = makeTable("A");
    PeerRef<VekTable> b = makeTable("B");
    a->setPreZMKBuildCallback("beforeBuildA");
    b->setPreZMKBuildCallback("beforeBuildB");
    control->registerTable(b.get());
    control->registerTable(a.get());
    control->doPreZMKBuildProcessing();
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST_F(VekControlBuildInfoTest, ImplementationCallbacksRunForTheUsedEntries) {
    std::vector<std::string> texts;
    tvsvScopedHostFunction callback("genSin", [&](int, const std::vector<qvArray>& args) {
        texts.push_back(args.at(1).toString());
        return std::vector<qvArray>{};
    });
    m_table->registerCFunctionEntry(100, 1, "sin", "double", "my_sin", "double", "my_sin.h",
                                    "genSin", nullptr);
    load();
    control->runFcnImpCallbacks("before");
    lookup("sin", "double");
    control->runFcnImpCallbacks("after");
    EXPECT_EQ(texts, std::vector<std::string>{"after"});
}

// --- Build-wide questions ----------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, TheBuildNumberFollowsTheTablesAndTheTarget) {
    auto buildNumber = [](const VekControl& c) {
        std::vector<std::uint32_t> words(4);
        c.getIncrBuildNum(words.data());
        return words;
    };
    auto tableOf = [](int priority) {
        PeerRef<VekTable> table = makeTable("T");
        addFunction(*table, "sin", "double", "my_sin", "my_sin.h", priority);
        return table;
    };
    PeerRef<VekTable> same = tableOf(100);
    PeerRef<VekTable> other = tableOf(100);
    control->registerTable(same.get());
    VekControl second;
    second.registerTable(other.get());
    EXPECT_EQ(buildNumber(*control), buildNumber(second));

    PeerRef<TargetCharacteristics> characteristics =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    control->setTargetCharacteristics(characteristics.get());
    second.setTargetCharacteristics(characteristics.get());
    EXPECT_EQ(buildNumber(*control), buildNumber(second));
    const std::vector<std::uint32_t> before = buildNumber(*control);

    characteristics->setRelaxedCBOMatch(true);
    EXPECT_NE(buildNumber(*control), before);

    const std::vector<std::uint32_t> withTarget = buildNumber(second);
    std::vector<VekEntry*> entries;
    other->forEachEntry([&](VekEntry* entry) { entries.push_back(entry); });
    entries.at(0)->setPriority(90);
    EXPECT_NE(buildNumber(second), withTarget);
}

TEST_F(VekControlBuildInfoTest, BlockKeysAndUnsupportedTransformations) {
    EXPECT_FALSE(control->hasBlockReplacementEntry());
    EXPECT_FALSE(control->IsBlockKeyRegistered("Sum"));
    EXPECT_FALSE(control->IsBlockKeyRegistered(nullptr));
    EXPECT_TRUE(control->fcnXformNotSupported("strcpy"));
    EXPECT_FALSE(control->fcnXformNotSupported("strcat"));
    EXPECT_FALSE(control->fcnXformNotSupported(nullptr));
}

TEST_F(VekControlBuildInfoTest, OperationReplacementAsksTheCacheThenTheTables) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    lookup("sin", "double");
    EXPECT_FALSE(control->operationReplacementOccurred());
}

// --- Reserved identifiers -------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, TheFirstLoadedTableWinsAReservedIdentifier) {
    PeerRef<VekTable> first = makeTable("First");
    PeerRef<VekTable> second = makeTable("Second");
    addFunction(*first, "sin", "double", "shared_name", "first.h");
    addFunction(*second, "cos", "double", "shared_name", "second.h");
    addFunction(*second, "tan", "double", "second_only", "second.h");
    control->registerTable(first.get());
    control->registerTable(second.get());
    const ZMK_CORE::VekRsvId::RsvInfoMap& ids = impl().getReservedIdInfos();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_STREQ(ids.at("shared_name").header, "first.h");
    EXPECT_STREQ(ids.at("shared_name").library, "First");
    EXPECT_STREQ(ids.at("second_only").library, "Second");
    // The same map until the tables change.
    EXPECT_EQ(&impl().getReservedIdInfos(), &ids);

    // The control's map stays readable when a table goes.
    control->clearVekTable("First");
    const ZMK_CORE::VekRsvId::RsvInfoMap& after = impl().getReservedIdInfos();
    EXPECT_STREQ(after.at("shared_name").library, "Second");
}

// --- The integrity gate -------------------------------------------------------------------------

TEST_F(VekControlBuildInfoTest, WithoutTablesTheGatePasses) {
    EXPECT_TRUE(control->checkChecksum());
}

TEST_F(VekControlBuildInfoTest, ATableWithItsTestArgumentsPasses) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    m_table->setArgValue(m_table->testArgMethod(VekTable::kIntegrityText));
    ASSERT_NE(m_table->getArgValue(), nullptr);
    load();
    lookup("sin", "double");
    EXPECT_TRUE(control->checkChecksum());
    // The gate starts the counts again.
    EXPECT_EQ(sine->getUsageCount(), 0);

    sine->setPriority(7);
    EXPECT_FALSE(control->checkChecksum());
}

TEST_F(VekControlBuildInfoTest, ATableWithoutTestArgumentsPassesOnlyWhenEmpty) {
    load();
    EXPECT_TRUE(control->checkChecksum());
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    EXPECT_FALSE(control->checkChecksum());
}

struct TestArgumentCase {
    const char* name;
    std::vector<std::string> fields;
    std::vector<double> values;
};

class BadTestArgumentTest : public VekControlBuildInfoTest,
                            public ::testing::WithParamInterface<TestArgumentCase> {};

TEST_P(BadTestArgumentTest, FailTheTable) {
    load();
    qvArray value = qvArray::structScalar(GetParam().fields);
    for (std::size_t i = 0; i < GetParam().values.size(); ++i) {
        value.setField(0, GetParam().fields[i], qvArray::doubleScalar(GetParam().values[i]));
    }
    m_table->setArgValue(qvCreateArray(value));
    EXPECT_FALSE(control->checkChecksum()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadTestArgumentTest,
    ::testing::Values(
        TestArgumentCase{"three fields", {"Arg_1", "Arg_2", "Arg_3"}, {1, 2, 3}},
        TestArgumentCase{"other names", {"Arg_1", "Arg_2", "Arg_3", "Arg_5"}, {1, 2, 3, 4}},
        TestArgumentCase{"negative", {"Arg_1", "Arg_2", "Arg_3", "Arg_4"}, {1, 2, 3, -4}},
        TestArgumentCase{"too large", {"Arg_1", "Arg_2", "Arg_3", "Arg_4"}, {1, 2, 3, 1e12}},
        TestArgumentCase{"fraction", {"Arg_1", "Arg_2", "Arg_3", "Arg_4"}, {1, 2, 3, 0.5}},
        TestArgumentCase{
            "not a number", {"Arg_1", "Arg_2", "Arg_3", "Arg_4"}, {1, 2, 3, std::nan("")}},
        TestArgumentCase{"wrong digest", {"Arg_1", "Arg_2", "Arg_3", "Arg_4"}, {1, 2, 3, 4}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

} // namespace
