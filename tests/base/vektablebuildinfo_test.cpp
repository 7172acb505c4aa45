#include "base/impltestsupport.h"

#include "base/vekdiagnostics.h"
#include "base/vektable.h"
#include "c/vekcentry.h"

#include <hesk/stringvector.h>
#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ZMK_CORE::PeerRef;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

using Table = PeerRef<VekTable>;

struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using Array = std::unique_ptr<qvArray, ArrayDeleter>;

Array symbolMap(const std::vector<std::string>& pairs) {
    std::vector<qvArray> cells;
    for (const std::string& text : pairs) {
        cells.push_back(qvArray::string(text));
    }
    return Array(qvCreateArray(qvArray::cellRow(std::move(cells))));
}

std::vector<std::string> texts(const StringVector& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

class VekTableBuildInfoTest : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        NoLeakedPeers::SetUp();
        m_table = Table::adopt(new VekTable("lib"));
    }
    void TearDown() override {
        m_table.reset();
        NoLeakedPeers::TearDown();
    }

    VekCEntry* registerFcn(const char* implName, const char* header = "fcn.h",
                           const char* genCallback = nullptr, const char* key = "cos") {
        return static_cast<VekCEntry*>(m_table->registerCFunctionEntry(
            100, 1, key, "double", implName, "double", header, genCallback, nullptr));
    }
    // A counted use, as the control's hit makes it.
    static void use(VekEntry& entry) {
        entry.setUsageCount(entry.getUsageCount() + 1);
        entry.setExcludeFromBuild(false);
    }

    Table m_table;
};

// --- Build information --------------------------------------------------------------------

TEST_F(VekTableBuildInfoTest, HeadersComeOnlyFromUsedEntries) {
    VekCEntry* entry = registerFcn("fcnA", "a.h");
    entry->addAdditionalHeaderFile("extra.h");
    std::set<std::string> headers;
    m_table->getHeaders(&headers, false);
    EXPECT_TRUE(headers.empty());
    use(*entry);
    m_table->getHeaders(&headers, false);
    EXPECT_EQ(headers, (std::set<std::string>{"a.h", "extra.h"}));
}

TEST_F(VekTableBuildInfoTest, RecordedHeadersFollowTheRecordedCount) {
    VekCEntry* entry = registerFcn("fcnA", "a.h");
    entry->setExcludeFromBuild(false);
    std::set<std::string> headers;
    m_table->getRecordedHeaders(&headers, false);
    EXPECT_TRUE(headers.empty());
    entry->setRecordedUsageCount(1);
    m_table->getRecordedHeaders(&headers, false);
    EXPECT_EQ(headers, std::set<std::string>{"a.h"});
    headers.clear();
    m_table->getHeaders(&headers, false);
    EXPECT_TRUE(headers.empty());
}

TEST_F(VekTableBuildInfoTest, ListsComeFromEntriesIncludedInTheBuild) {
    VekCEntry* first = registerFcn("fcnA");
    VekCEntry* second = registerFcn("fcnB");
    first->addAdditionalLinkFlag("-lA");
    second->addAdditionalLinkFlag("-lB");
    first->addAdditionalCompileFlag("-DA");
    second->addAdditionalSourceFile("b.c");
    StringVector flags;
    m_table->getLinkFlags(&flags);
    EXPECT_TRUE(flags.isEmpty());
    // Inclusion alone is enough for the lists other than headers.
    first->setExcludeFromBuild(false);
    second->setExcludeFromBuild(false);
    m_table->getLinkFlags(&flags);
    EXPECT_EQ(texts(flags), (std::vector<std::string>{"-lA", "-lB"}));
    StringVector compileFlags;
    m_table->getCompileFlags(&compileFlags);
    EXPECT_EQ(texts(compileFlags), std::vector<std::string>{"-DA"});
    std::set<std::string> sources;
    m_table->getSourceFiles(&sources);
    EXPECT_EQ(sources.count("b.c"), 1U);
}

TEST_F(VekTableBuildInfoTest, EmptyTableAppendsNothing) {
    std::set<std::string> headers{"kept.h"};
    m_table->getHeaders(&headers, true);
    StringVector paths;
    m_table->getIncludePaths(&paths);
    m_table->getSearchPaths(&paths);
    Vector wsp;
    m_table->getWSPCallList(&wsp);
    EXPECT_EQ(headers, std::set<std::string>{"kept.h"});
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_TRUE(wsp.isEmpty());
}

TEST_F(VekTableBuildInfoTest, WspCallListHoldsUsedTemplateEntries) {
    VekCEntry* wsp = registerFcn("fcnW", "w.h", "gen/fcn.wsp");
    VekCEntry* plain = registerFcn("fcnP", "p.h", "genFcn");
    Vector list;
    m_table->getWSPCallList(&list);
    EXPECT_TRUE(list.isEmpty());
    use(*wsp);
    use(*plain);
    m_table->getWSPCallList(&list);
    EXPECT_EQ(std::vector<void*>(list.begin(), list.end()), std::vector<void*>{wsp->getCOSI()});
}

// --- Callbacks --------------------------------------------------------------------------------

TEST_F(VekTableBuildInfoTest, CallbacksRunWithTheTableObject) {
    std::vector<std::string> calls;
    auto recorder = [&](const char* name) {
        return [&calls, name, this](int nargout, const std::vector<qvArray>& args) {
            EXPECT_EQ(nargout, 0);
            EXPECT_EQ(args.size(), 1U);
            if (!args.empty()) {
                EXPECT_EQ(ivra::omGetArrayElement(&args.front(), 0), m_table->getCOSI());
            }
            calls.push_back(name);
            return std::vector<qvArray>();
        };
    };
    tvsvScopedHostFunction const postLoad("myPostLoad", recorder("post"));
    tvsvScopedHostFunction const preBuild("myPreBuild", recorder("pre"));
    m_table->doPostLoadCallback();
    m_table->doPreZMKBuildCallback();
    EXPECT_TRUE(calls.empty());
    m_table->setPostLoadCallback("myPostLoad");
    m_table->setPreZMKBuildCallback("myPreBuild");
    m_table->doPostLoadCallback();
    m_table->doPreZMKBuildCallback();
    EXPECT_EQ(calls, (std::vector<std::string>{"post", "pre"}));
}

TEST_F(VekTableBuildInfoTest, FailingCallbackThrowsItsDiagnostic) {
    tvsvScopedHostFunction const failing(
        "failingPostLoad", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
            ZMK_CORE::throwDiagnostic("CallbackBroke", {"why"});
        });
    m_table->setPostLoadCallback("failingPostLoad");
    impl_test::Raised const raised = impl_test::raisedBy([&] { m_table->doPostLoadCallback(); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:CallbackBroke");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"why"});
}

TEST_F(VekTableBuildInfoTest, FcnImpCallbacksRunForEntriesIncludedInTheBuild) {
    std::vector<std::pair<void*, std::string>> calls;
    tvsvScopedHostFunction const gen("myGen", [&](int, const std::vector<qvArray>& args) {
        if (args.size() == 2) {
            calls.emplace_back(ivra::omGetArrayElement(&args[0], 0), args[1].toString());
        }
        return std::vector<qvArray>();
    });
    VekCEntry* included = registerFcn("fcnA", "a.h", "myGen");
    registerFcn("fcnB", "b.h", "myGen");
    included->setExcludeFromBuild(false);
    m_table->runFcnImpCallbacks("build1");
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].first, included->getCOSI());
    EXPECT_EQ(calls[0].second, "build1");
}

// --- Reserved identifiers --------------------------------------------------------------------

TEST_F(VekTableBuildInfoTest, PlainNameGivesOneRecordWithTheTableAsLibrary) {
    registerFcn("fcnA", "a.h");
    const auto& infos = m_table->getReservedIdInfos();
    ASSERT_EQ(infos.size(), 1U);
    EXPECT_STREQ(infos.begin()->first, "fcnA");
    EXPECT_STREQ(infos.begin()->second.header, "a.h");
    EXPECT_STREQ(infos.begin()->second.library, "lib");
}

TEST_F(VekTableBuildInfoTest, CustomizationsDeclareNothing) {
    m_table->registerCustomizationEntry(1, 1, "cos", "double", "double", false, "ENABLE", true);
    EXPECT_TRUE(m_table->getReservedIdInfos().empty());
}

TEST_F(VekTableBuildInfoTest, NonFiniteNameGivesExpandedAndRemovedRecords) {
    Array map = symbolMap({"$N", "_nf"});
    m_table->setStringResolutionMap(map.get());
    registerFcn("fcn$N", "a$N.h");
    m_table->doPostLoadProcessing();
    for (bool enabled : {false, true}) {
        m_table->supportNonFinite(enabled);
        m_table->setReservedIdentifiers(nullptr);
        std::map<std::string, std::string> records;
        for (const auto& [id, info] : m_table->getReservedIdInfos()) {
            records[id] = info.header;
        }
        EXPECT_EQ(records,
                  (std::map<std::string, std::string>{{"fcn_nf", "a_nf.h"}, {"fcn", "a.h"}}));
        EXPECT_EQ(m_table->getStringResolver().symbolExpansionEnabled("$N"), enabled);
    }
}

TEST_F(VekTableBuildInfoTest, NameWithOtherSymbolsIsRecordedOnce) {
    Array map = symbolMap({"$A", "fast", "$N", "_nf"});
    m_table->setStringResolutionMap(map.get());
    registerFcn("fcn$A", "a.h");
    m_table->doPostLoadProcessing();
    const auto& infos = m_table->getReservedIdInfos();
    ASSERT_EQ(infos.size(), 1U);
    EXPECT_STREQ(infos.begin()->first, "fcn$A");
}

TEST_F(VekTableBuildInfoTest, DerivedRecordsAreKeptUntilTheEntriesChange) {
    registerFcn("fcnA", "a.h");
    const auto* first = &m_table->getReservedIdInfos();
    const char* id = first->begin()->first;
    EXPECT_EQ(&m_table->getReservedIdInfos(), first);
    EXPECT_EQ(m_table->getReservedIdInfos().begin()->first, id);
    registerFcn("fcnB", "b.h");
    EXPECT_EQ(m_table->getReservedIdInfos().size(), 2U);
    m_table->clearTable();
    EXPECT_TRUE(m_table->getReservedIdInfos().empty());
}

TEST_F(VekTableBuildInfoTest, UserGivenIdentifiersComeFirstAndAreListed) {
    qvArray info = qvArray::structScalar({"HeaderName", "ReservedIds"});
    info.setField(0, "HeaderName", qvArray::string("user.h"));
    info.setField(0, "ReservedIds", qvArray::cellRow({qvArray::string("userFcn")}));
    qvArray library = qvArray::structScalar({"LibraryName", "HeaderInfos"});
    library.setField(0, "LibraryName", qvArray::string("mylib"));
    library.setField(0, "HeaderInfos", qvArray::cellRow({info}));
    Array value(qvCreateArray(qvArray::cellRow({library})));
    m_table->setReservedIdentifiers(value.get());
    registerFcn("fcnA", "a.h");

    StringVector symbols;
    m_table->getReservedSymbols(&symbols);
    EXPECT_EQ(texts(symbols), std::vector<std::string>{"userFcn"});
    std::set<std::string> ids;
    for (const auto& [id, record] : m_table->getReservedIdInfos()) {
        ids.insert(id);
    }
    EXPECT_EQ(ids, (std::set<std::string>{"userFcn", "fcnA"}));
    Array back(m_table->getReservedIdentifiers());
    EXPECT_NE(back, nullptr);

    // The copy keeps the user-given identifiers and, since the source had
    // built them, its own derived records.
    Table copy = Table::adopt(m_table->getCopy());
    std::set<std::string> copied;
    for (const auto& [id, record] : copy->getReservedIdInfos()) {
        copied.insert(id);
    }
    EXPECT_EQ(copied, ids);
}

// --- String resolution in the search ---------------------------------------------------------

TEST_F(VekTableBuildInfoTest, SearchResolvesACopyAndLeavesTheTableEntry) {
    Array map = symbolMap({"$A", "fast"});
    m_table->setStringResolutionMap(map.get());
    VekCEntry* entry = registerFcn("fcn_$A", "a.h");
    m_table->doPostLoadProcessing();
    ASSERT_TRUE(entry->needsStringResolution());

    PeerRef<VekEntry> query = PeerRef<VekEntry>::adopt(entry->getCopy());
    VekControl::Options_tag opts;
    VekEntry* winner = m_table->findMatch(query.get(), opts, true, nullptr);
    ASSERT_NE(winner, nullptr);
    ASSERT_NE(winner, entry);
    EXPECT_TRUE(winner->isGenerated());
    EXPECT_STREQ(winner->getImplementation()->getName(), "fcn_fast");
    EXPECT_STREQ(entry->getImplementation()->getName(), "fcn_$A");
    winner->freeReference();
}

TEST_F(VekTableBuildInfoTest, StringResolutionMapRoundTrips) {
    EXPECT_EQ(m_table->getStringResolutionMap(), nullptr);
    Array map = symbolMap({"$A", "fast"});
    m_table->setStringResolutionMap(map.get());
    Array back(m_table->getStringResolutionMap());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*map, false));
}

} // namespace
