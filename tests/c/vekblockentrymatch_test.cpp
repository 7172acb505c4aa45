/*
 * Tests block entries from three sides: matching a query against a table entry, collecting build
 * files and data types from an entry, and the scripting variant's extra match step. The match
 * tests pair validBlock() with queryOf(), call match, and read the reasons for a miss back through
 * recorded(), which needs a match made with tracing() options first. The build tests fill an entry
 * in buildBlock() and let buildInfoOf() take one snapshot of its getters, so related lists can be
 * compared with each other.
 */
#include "c/vekblockentrytestsupport.h"

#include "base/moxmissalgoinfo.h"
#include "c/vekblockentryqz.h"

#include <hesk/stringvector.h>
#include <ivra/cosclass.h>
#include <ondo/ctx.h>
#include <ondo/type.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace block_test;
using ZMK_CORE::VekBlockEntryQZ;

// The query of a block y1 = Gain(u1) with its parameter values.
Block queryOf(const char* key, const std::vector<std::pair<const char*, const char*>>& values,
              bool algorithmic = false) {
    // The two conceptual arguments repeat those of validBlock(), so a test's outcome depends on
    // the key and the property values alone.
    Block query = block(key);
    query->addConceptualArg(typed("y1", "double", kOut).get());
    query->addConceptualArg(typed("u1", "double").get());
    for (const auto& value : values) {
        // A block's parameter values: numbers as numbers.
        char* end = nullptr;
        // strtod leaves end on the terminator only when it consumed the whole text: "2" becomes
        // the double 2, while "fast" stops at its first letter and stays a string.
        double const number = std::strtod(value.second, &end);
        HostValue const host(*end == '\0' ? qvCreateDoubleScalar(number)
                                          : qvCreateString(value.second));
        // The flag goes to each value alike, so one query cannot mix algorithmic and plain
        // parameters.
        query->addBlockProperty(value.first, host.get(), algorithmic);
    }
    return query;
}

Options tracing() {
    Options opts;
    opts.trace = true;
    return opts;
}

TEST_F(BlockEntryTest, AnotherKeyIsNoMatchAndLeavesNoRecord) {
    Block const entry = validBlock();
    // The arguments agree and only the keys differ, "Gain" against "Sum". Such a miss leaves no
    // record even with tracing on.
    Block const query = queryOf("Sum", {});
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    EXPECT_TRUE(recorded(*entry, *query).empty());
    // Keys compare null-safe: a default entry has none.
    Block const keyless = Block::adopt(new VekBlockEntry());
    // The keyless entry is tried on both sides, as the table entry and as the query, because
    // either key may be the absent one.
    EXPECT_EQ(keyless->match(query.get(), tracing()), nullptr);
    EXPECT_EQ(entry->match(keyless.get(), tracing()), nullptr);
}

TEST_F(BlockEntryTest, BlockPropertiesDecideTheMatch) {
    // The algorithmic flag describes the query's values, and it decides whether a parameter
    // unknown to the entry is a miss: "Method" is refused as algorithmic, while "Gain" passes as a
    // plain one. A parameter that only the entry has does not prevent a match.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entryValues;
        std::vector<std::pair<const char*, const char*>> queryValues;
        bool algorithmic;
        bool matches;
        // Compared as a list, so repeats count: Gain 2 against 3 and Bias 0 against 1 must give
        // the same reason twice, which shows that matching goes on after the first difference.
        std::vector<std::string> records;
    } const cases[] = {
        {"equal values", {{"Gain", "2"}}, {{"Gain", "2"}}, false, true, {}},
        {"an algorithmic parameter the entry lacks",
         {},
         {{"Method", "fast"}},
         true,
         false,
         {"MissingAlgorithmProps"}},
        {"a plain parameter the entry lacks", {}, {{"Gain", "2"}}, false, true, {}},
        {"the entry admits any value", {{"Gain", "*"}}, {{"Gain", "7"}}, true, true, {}},
        {"an entry parameter the query lacks", {{"Gain", "2"}}, {}, false, true, {}},
        {"two differences, each recorded",
         {{"Gain", "2"}, {"Bias", "0"}},
         {{"Gain", "3"}, {"Bias", "1"}},
         false,
         false,
         {"MismatchedAlgorithmProperty", "MismatchedAlgorithmProperty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block const entry = validBlock();
        for (const auto& value : c.entryValues) {
            // The entry takes its value as text while the query holds a number, so the "equal
            // values" row also needs "2" to compare equal to the double 2.
            entry->addBlockProperty(value.first, value.second);
        }
        Block const query = queryOf("Gain", c.queryValues, c.algorithmic);
        // The untraced and the traced match must agree, since tracing may add records but not
        // change the result. The traced one comes last, just before the records are read.
        EXPECT_EQ(entry->match(query.get(), Options()) != nullptr, c.matches);
        EXPECT_EQ(entry->match(query.get(), tracing()) != nullptr, c.matches);
        std::vector<std::string> names;
        for (const std::string& record : recorded(*entry, *query)) {
            // Keeps the reason and drops the text after the colon. Without a colon, find returns
            // npos and substr keeps the whole record.
            names.push_back(record.substr(0, record.find(':')));
        }
        EXPECT_EQ(names, c.records);
    }
}

TEST_F(BlockEntryTest, AMismatchRecordsTheQuerysValueFirst) {
    Block const entry = validBlock();
    entry->addBlockProperty("Gain", "2");
    Block const query = queryOf("Gain", {});
    // This property is built from text, unlike those queryOf() adds as host values, so both sides
    // of the recorded difference are plain texts.
    Ref<BlockProperty> const value = Ref<BlockProperty>::adopt(new BlockProperty("Gain", "3"));
    query->addBlockPropertyObject(value.get());
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    const VekTraceManager::CsoMissMapElement* record =
        entry->traceManager()->findMissRecord(query.get());
    // Fatal checks, because the lines below dereference the record and take the front of its list.
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->missInfos->size(), 1U);
    // The list holds base class pointers. The cast gives null if the miss was recorded as another
    // kind of reason.
    auto* algo = dynamic_cast<ZMK_CORE::MoxMissAlgoInfo*>(record->missInfos->front());
    ASSERT_NE(algo, nullptr);
    // The order is the parameter's name, the query's value, then the entry's value.
    EXPECT_STREQ(algo->toString(), "Gain, 3, 2");
    EXPECT_EQ(algo->getID(), MoxMissInfo::MismatchedAlgorithmProperty);
}

TEST_F(BlockEntryTest, AMatchRegistersTheImplementationArgumentsOnce) {
    Block const entry = validBlock();
    Block const query = queryOf("Gain", {});
    // The map starts empty and is filled by the match, not when arguments or implementations are
    // added.
    EXPECT_TRUE(entry->getImplArgsInfoMap()->empty());
    // A match returns the table entry itself, not a copy.
    EXPECT_EQ(entry->match(query.get(), Options()), entry.get());
    // Both names are arguments of gain_output: "state" is the work vector the entry registers,
    // "u1" a conceptual input.
    EXPECT_EQ(entry->getImplArgsInfoMap()->count("state"), 1U);
    EXPECT_EQ(entry->getImplArgsInfoMap()->count("u1"), 1U);
}

// --- Build information -------------------------------------------------------------------------

Block buildBlock(const char* genCallback) {
    // The output method that validBlock() adds has neither header nor source, so the files come
    // from the two implementations below and the entry's own lists.
    Block entry = validBlock();
    entry->setGenCallback(genCallback);
    entry->setExcludeFromBuild(false);
    // After the name come header, source, include path and source path.
    Impl const update =
        Impl::adopt(new CImplementation("gain_update", "gain.h", "gain.c", "inc", "src"));
    // Update is added before initialize on purpose: the expected lists start with initialize, so
    // insertion order would fail the test.
    entry->addImplementation(VekBlockEntry::update, update.get());
    Impl const start =
        Impl::adopt(new CImplementation("gain_start", "start.h", "start.c", "inc0", "src0"));
    entry->addImplementation(VekBlockEntry::initialize, start.get());
    entry->addAdditionalHeaderFile("extra.h");
    entry->addAdditionalSourceFile("extra.c");
    entry->addAdditionalIncludePath("xinc");
    entry->addAdditionalSourcePath("xsrc");
    return entry;
}

// File names are collected in sets, which hide their order. Only the path vectors can show the
// order in which methods are walked.
struct BuildInfo {
    std::set<std::string> headers, sources, uncopiedSources, copied;
    std::vector<std::string> sourcePaths, uncopiedSourcePaths, includePaths, uncopiedIncludePaths;
};

std::vector<std::string> listOf(const StringVector& texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

BuildInfo buildInfoOf(const VekBlockEntry& entry) {
    BuildInfo info;
    // False leaves the inline utility rule out, so no headers are suppressed here.
    entry.getHeaders(&info.headers, false);
    entry.getSourceFiles(&info.sources);
    entry.getUncopiedSourceFiles(&info.uncopiedSources);
    entry.getFilesCopiedToBldDir(&info.copied);
    StringVector sourcePaths, uncopiedSourcePaths, includePaths, uncopiedIncludePaths;
    entry.getSourcePaths(&sourcePaths);
    entry.getUncopiedSourcePaths(&uncopiedSourcePaths);
    entry.getIncludePaths(&includePaths);
    entry.getUncopiedIncludePaths(&uncopiedIncludePaths);
    info.sourcePaths = listOf(sourcePaths);
    info.uncopiedSourcePaths = listOf(uncopiedSourcePaths);
    info.includePaths = listOf(includePaths);
    info.uncopiedIncludePaths = listOf(uncopiedIncludePaths);
    return info;
}

TEST_F(BlockEntryTest, BuildInformationWalksTheMethodsInOrderThenTheEntrysLists) {
    Block const entry = buildBlock(nullptr);
    BuildInfo const info = buildInfoOf(*entry);
    EXPECT_EQ(info.headers, (std::set<std::string>{"start.h", "gain.h", "extra.h"}));
    EXPECT_EQ(info.sources, (std::set<std::string>{"start.c", "gain.c", "extra.c"}));
    // With no callback nothing is copied, so each uncopied list must equal its full list.
    EXPECT_EQ(info.uncopiedSources, info.sources);
    // "src0" belongs to initialize, "src" to update and "xsrc" to the entry itself, which comes
    // last.
    EXPECT_EQ(info.sourcePaths, (std::vector<std::string>{"src0", "src", "xsrc"}));
    EXPECT_EQ(info.uncopiedSourcePaths, info.sourcePaths);
    EXPECT_EQ(info.includePaths, (std::vector<std::string>{"inc0", "inc", "xinc"}));
    EXPECT_EQ(info.uncopiedIncludePaths, info.includePaths);
    EXPECT_TRUE(info.copied.empty());
}

TEST_F(BlockEntryTest, FilesCopiedToTheBuildFolderLeaveTheUncopiedListsToTheEntry) {
    Block const entry = buildBlock("ZMK.copyFileToBuildDir");
    BuildInfo const info = buildInfoOf(*entry);
    EXPECT_TRUE(info.uncopiedSources.empty());
    // Even the entry's own "xsrc" is gone here, whereas its include path "xinc" survives in the
    // next check.
    EXPECT_TRUE(info.uncopiedSourcePaths.empty());
    EXPECT_EQ(info.uncopiedIncludePaths, std::vector<std::string>{"xinc"});
    EXPECT_EQ(info.copied, (std::set<std::string>{"start.c", "start.h", "gain.c", "gain.h",
                                                  "extra.c", "extra.h"}));
}

TEST_F(BlockEntryTest, AnExcludedEntryAddsNothing) {
    Block const entry = buildBlock("ZMK.copyFileToBuildDir");
    // The same entry yields six copied files in the test above, so the flag alone empties the
    // lists.
    entry->setExcludeFromBuild(true);
    BuildInfo const info = buildInfoOf(*entry);
    EXPECT_TRUE(info.headers.empty() && info.sources.empty() && info.copied.empty() &&
                info.sourcePaths.empty() && info.includePaths.empty() &&
                info.uncopiedIncludePaths.empty());
}

TEST_F(BlockEntryTest, TheInlineUtilityFlagSuppressesTheHeadersOfTheWholeEntry) {
    // With the flag set, either of two conditions empties the whole set: the key "rtNaN" together
    // with rt_nonfinite.h, or a callback ending in .wsp. Neither the flag nor the header is enough
    // alone, as the second and third rows show.
    struct Case {
        const char* name;
        const char* key;
        const char* genCallback;
        bool inlineUtil;
        std::set<std::string> expected;
    } const cases[] = {
        {"a non-finite constant with its header", "rtNaN", nullptr, true, {}},
        {"the same without the flag",
         "rtNaN",
         nullptr,
         false,
         {"rt_nonfinite.h", "gain.h", "extra.h"}},
        {"another key keeps the header",
         "Gain",
         nullptr,
         true,
         {"rt_nonfinite.h", "gain.h", "extra.h"}},
        {"a .wsp callback", "Gain", "gen.wsp", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block const entry = block(c.key);
        entry->setExcludeFromBuild(false);
        entry->setGenCallback(c.genCallback);
        Impl const nonFinite = Impl::adopt(new CImplementation("nan_output", "rt_nonfinite.h"));
        // A second method with an unrelated header shows that suppression covers the entry, not
        // just the method that brings rt_nonfinite.h.
        Impl const gain = Impl::adopt(new CImplementation("gain_update", "gain.h"));
        entry->addImplementation(VekBlockEntry::output, nonFinite.get());
        entry->addImplementation(VekBlockEntry::update, gain.get());
        entry->addAdditionalHeaderFile("extra.h");
        std::set<std::string> headers;
        entry->getHeaders(&headers, c.inlineUtil);
        EXPECT_EQ(headers, c.expected);
    }
}

TEST_F(BlockEntryTest, RegisteredDataTypesStripPointers) {
    Block const entry = validBlock();
    CG_Ctx* ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    std::vector<CG::Type*> types;
    entry->getRegisteredDataTypes(ctx, types);
    // gain_output takes three arguments, two of them pointers: double* for y1 and int16* for the
    // state.
    ASSERT_EQ(types.size(), 3U);
    for (CG::Type* type : types) {
        EXPECT_EQ(CG::PointerType::cast(type), nullptr);
    }
    // An argument without a type is the user's error, not a broken invariant.
    Impl const untyped = implementation("gain_terminate", {});
    // Created without a type, which is what the second call must report.
    untyped->addArgument(arg<VekArgDWork>("raw", kIn).get());
    entry->addImplementation(VekBlockEntry::terminate, untyped.get());
    types.clear();
    EXPECT_EQ(raisedBy([&] { entry->getRegisteredDataTypes(ctx, types); }).identifier,
              "Ferrovane:vek:UnsupportedDataType");
    cg_ctx_destroy(ctx);
}

// --- Scripting variant -------------------------------------------------------------------------

TEST_F(BlockEntryTest, TheScriptingVariantAsksDoMatchAfterTheBlockMatch) {
    // Built directly, because block() would create the plain class.
    auto const entry = Ref<VekBlockEntryQZ>::adopt(new VekBlockEntryQZ());
    entry->setKeyAndUpdateEntryInfo("Gain");
    entry->addConceptualArg(typed("y1", "double", kOut).get());
    entry->addConceptualArg(typed("u1", "double").get());
    EXPECT_STREQ(entry->getEntryClassName(), "VekBlockEntryQZ");
    // The class name stays that of the base, while the entry class name above tells the variant
    // apart.
    EXPECT_STREQ(entry->getClassName(), "VekBlockEntry");
    EXPECT_TRUE(entry->getCOSI()->isA("ZMK.VekBlockEntryQZ"));
    Block const query = queryOf("Gain", {});
    int calls = 0;
    // Serves do_match while this object is in scope. It counts calls and returns one empty array,
    // which the entry takes as a refusal.
    tvsvScopedHostFunction const doMatch("do_match", [&calls](int, const std::vector<qvArray>&) {
        ++calls;
        return std::vector<qvArray>{qvArray()};
    });
    // Key and arguments agree, so the block match succeeds and the null result comes from
    // do_match.
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"DoMatchFailed"});
    Block const other = queryOf("Sum", {});
    EXPECT_EQ(entry->match(other.get(), tracing()), nullptr);
    // The count stays at 1: a different key fails the block match first, and do_match is not
    // asked.
    EXPECT_EQ(calls, 1);

    auto const copy = Ref<VekEntry>::adopt(entry->getCopy());
    // Copying through the base interface must keep the variant's class.
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekBlockEntryQZ"));
    EXPECT_TRUE(copy->compare(entry.get()));
    Block const plain = block("Gain");
    plain->addConceptualArg(typed("y1", "double", kOut).get());
    plain->addConceptualArg(typed("u1", "double").get());
    // Key and conceptual arguments are the same, so the class is what makes the two unequal.
    EXPECT_FALSE(plain->compare(entry.get()));
}

} // namespace
