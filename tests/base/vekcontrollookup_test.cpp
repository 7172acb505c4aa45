/*
 * Checks how a VekControl answers a query, be it from the hit index, from the miss set or by
 * walking its tables, and what each way leaves behind in caches, usage counts and trace records. A
 * typical test adds entries to m_table, calls load to register it and reset the counts, makes a
 * query from text and passes it to getImplementation with a lookup mode. ProbeEntry replaces
 * ordinary entries where a test has to steer or count the matching. The last groups ask about keys
 * and types, build queries from text and replace the caches.
 */
#include "base/vekcontroltestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekarg.h"
#include "base/vekcontrolimpl.h"
#include "base/vekentryinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/vekentrycos.h"
#include "c/vekcfunctionentry.h"

#include <hesk/vector.h>
#include <ondo/assert.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace control_test;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekEntryInfo;
using ZMK_CORE::VekTraceManager;

// A table entry for the text-made query sin(double) whose answers the test
// sets: it matches as itself, or only through implicit conversions with the
// given cost (then its completed copies match as themselves); the call-site
// check accepts or rejects as told. A label follows it into its copies.
class ProbeEntry : public VekEntry {
public:
    ProbeEntry(int priority, std::string label)
        : VekEntry(priority, "sin"), label(std::move(label)) {}
    // Leaves out implicitCost and the counters, which start again at their defaults. With the cost
    // back at -1, a completed copy matches as itself, while the label and the answer of the
    // call-site check carry over.
    ProbeEntry(const ProbeEntry& other)
        : VekEntry(other), label(other.label), accept(other.accept) {}

    // Keeps copies of the probe's own class, so a test can cast a completed copy back and read its
    // label. The new object's first reference goes to the caller.
    VekEntry* getCopy() const override { return new ProbeEntry(*this); }
    const char* getClassName() const override { return "VekCFunctionEntry"; }
    // Every call is counted, also one that yields nothing. A lookup answered by the hit index does
    // not come here, which is how tests tell the index from a table search.
    VekEntry* match(VekEntry*, const VekControl::Options_tag& opts) override {
        ++matches;
        if (implicitCost < 0) {
            return this;
        }
        // The list is present only when the searcher collects candidates; without one, a probe
        // with a cost simply does not match.
        if (opts.implicitCandidates != nullptr) {
            // Negative costs have returned above, so the change to unsigned cannot wrap.
            opts.implicitCandidates->emplace_back(static_cast<std::uint32_t>(implicitCost), this);
        }
        return nullptr;
    }
    // Refusals are counted as well, so checks tells how often an entry was examined and not how
    // often it won.
    bool instanceSpecificMatch(VekEntry*, const VekControl::Options_tag&,
                               VekControlImpl*) override {
        ++checks;
        return accept;
    }

    std::string label;
    // Any negative number means that the entry matches as itself. Zero and above is the cost
    // reported with a candidate.
    int implicitCost = -1;
    bool accept = true;
    int matches = 0;
    int checks = 0;
};

// The local reference ends on return, and the pointer stays valid because the table holds the
// entry. Callers must not release it, nor use it after the table drops the entry.
ProbeEntry* addProbe(VekTable& table, int priority, const std::string& label) {
    PeerRef<ProbeEntry> probe = PeerRef<ProbeEntry>::adopt(new ProbeEntry(priority, label));
    table.addEntry(probe.get(), true);
    return probe.get();
}

class VekControlLookupTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_table = makeTable("T");
        // Miss tracing is a switch outside the control, so a test that turns it on would affect
        // the tests after it. TearDown puts it back, also when an ASSERT ends the test early.
        m_savedTracing = ZMK_CORE::isMissTracingOn();
    }
    void TearDown() override {
        // Gives up the test's hold on the table before the base teardown runs.
        m_table.reset();
        ZMK_CORE::setMissTracing(m_savedTracing);
        ControlTest::TearDown();
    }
    // Makes the table known to the control, then resets the counts. Entries are normally added
    // before this; tests that add some later do so to see whether kept answers follow.
    void load() {
        control->registerTable(m_table.get());
        control->resetUsageCounts();
    }

    PeerRef<VekTable> m_table;
    bool m_savedTracing = false;
};

// --- Without tables ----------------------------------------------------------------------

TEST_F(VekControlLookupTest, WithoutTablesNothingIsFoundCountedOrCached) {
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    // Not even the miss is counted here, whereas a miss with a table loaded raises the query's
    // count to 1 and stores it. The caches are not created either.
    EXPECT_EQ(q->getUsageCount(), 0);
    EXPECT_EQ(impl().getHitCache(), nullptr);
    EXPECT_EQ(impl().getMissCache(), nullptr);
    EXPECT_FALSE(impl().isInMissSet(q.get()));
}

TEST_F(VekControlLookupTest, ANullQueryIsABrokenInvariant) {
    load();
    // Turns a broken invariant into an exception for the rest of the scope, so that the test can
    // observe it.
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(control->getImplementation(nullptr, kCounted), CG::AssertionFailure);
}

// --- Hits: the table walk and the hit index ------------------------------------------------

struct ModeCase {
    // The expected effect of one lookup mode. The included flag is the opposite of the entry's
    // excludeFromBuild.
    CG::MoxLookupMode::Mode mode;
    int countsAfterTwoLookups;
    bool included;
};

class LookupModeTest : public VekControlLookupTest,
                       public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LookupModeTest, OnlyCountedLookupsCountAndIncludeTheEntry) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_EQ(control->getImplementation(q.get(), GetParam().mode), sine);
    // The first lookup searched the tables and this one is answered from the index, so both ways
    // have to treat the mode alike: two counts for kCounted, none for the others.
    EXPECT_EQ(control->getImplementation(q.get(), GetParam().mode), sine);
    EXPECT_EQ(sine->getUsageCount(), GetParam().countsAfterTwoLookups);
    EXPECT_EQ(sine->excludeFromBuild(), !GetParam().included);
    // Every mode enters the hit into the index and the hit cache.
    EXPECT_EQ(impl().getHitIndexEntries(q.get()), std::vector<VekEntry*>{sine});
    EXPECT_TRUE(impl().getHitCache()->contains(sine));
}

INSTANTIATE_TEST_SUITE_P(Modes, LookupModeTest,
                         ::testing::Values(ModeCase{kCounted, 2, true},
                                           ModeCase{kNoEffect, 0, false},
                                           ModeCase{kQueryOnly, 0, false}));

TEST_F(VekControlLookupTest, ARepeatedSignatureIsAnsweredFromTheHitIndex) {
    ProbeEntry* probe = addProbe(*m_table, 100, "p");
    load();
    PeerRef<VekEntry> first = query("sin", "double");
    PeerRef<VekEntry> second = query("sin", "double");
    // Equal texts give one shared query object, not two equal ones. The pointers can therefore be
    // compared.
    ASSERT_EQ(first.get(), second.get());
    EXPECT_EQ(control->getImplementation(first.get(), kCounted), probe);
    EXPECT_EQ(probe->matches, 1);
    EXPECT_EQ(control->getImplementation(second.get(), kCounted), probe);
    // No second search: the index answered, after the call-site check.
    EXPECT_EQ(probe->matches, 1);
    // The call-site check ran for both lookups, although the table search ran once.
    EXPECT_EQ(probe->checks, 2);
    EXPECT_EQ(probe->getUsageCount(), 2);
}

TEST_F(VekControlLookupTest, TheIndexCopiesTheCallSiteIntoTheEntry) {
    ProbeEntry* probe = addProbe(*m_table, 100, "p");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    // Used only as a recognisable address. The probe never looks at the call site, so no real
    // expression is needed.
    auto* site = reinterpret_cast<CG::Expr*>(&impl());
    q->setCGExpr(site);
    control->getImplementation(q.get(), kCounted);
    EXPECT_EQ(probe->getCGExpr(), site);
    // A null site is copied too; otherwise the entry would go on pointing at the site of the
    // earlier lookup.
    q->setCGExpr(nullptr);
    control->getImplementation(q.get(), kCounted);
    EXPECT_EQ(probe->getCGExpr(), nullptr);
}

// The vectors run in parallel, one element for each probe. In checked stands how often each
// probe's call-site check is expected to run during the single lookup.
struct IndexPriorityCase {
    std::vector<int> priorities;
    std::vector<bool> accepted;
    int winner; // -1: none
    std::vector<int> checked;
};

class HitIndexPriorityTest : public VekControlLookupTest,
                             public ::testing::WithParamInterface<IndexPriorityCase> {};

TEST_P(HitIndexPriorityTest, ALaterEntryIsExaminedOnlyWithAStrictlyLowerPriority) {
    const IndexPriorityCase& c = GetParam();
    std::vector<ProbeEntry*> probes;
    for (std::size_t i = 0; i < c.priorities.size(); ++i) {
        probes.push_back(addProbe(*m_table, c.priorities[i], "p" + std::to_string(i)));
    }
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    for (ProbeEntry* probe : probes) {
        // Fills the index directly in table order, without a search and without running the
        // call-site check. The checks counted later thus come from the one lookup that follows.
        control->recordHit(probe, q.get(), kNoEffect);
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        probes[i]->accept = c.accepted[i];
    }
    VekEntry* answer = control->getImplementation(q.get(), kCounted);
    EXPECT_EQ(answer, c.winner < 0 ? nullptr : probes[static_cast<std::size_t>(c.winner)]);
    std::vector<int> checked;
    for (ProbeEntry* probe : probes) {
        checked.push_back(probe->checks);
    }
    EXPECT_EQ(checked, c.checked);
}

// In the last case 4 is accepted first. The second 4 is not lower, so its refusal is never asked
// for, and 2 is lower, is examined and wins, which gives the checks 1, 0, 1.
INSTANTIATE_TEST_SUITE_P(
    Index, HitIndexPriorityTest,
    ::testing::Values(
        // 5 is accepted first, 3 is still examined and wins.
        IndexPriorityCase{{5, 3}, {true, true}, 1, {1, 1}},
        // With equal priorities the earlier one stays and the later is not examined.
        IndexPriorityCase{{5, 5}, {true, true}, 0, {1, 0}},
        // A higher number after a winner is not examined.
        IndexPriorityCase{{3, 5}, {true, true}, 0, {1, 0}},
        // A rejected entry does not become the best; the next one is examined.
        IndexPriorityCase{{3, 5}, {false, true}, 1, {1, 1}},
        IndexPriorityCase{{4, 4, 2}, {true, false, true}, 2, {1, 0, 1}}));

// The index keeps its choice while nothing it rests on changes; a change
// of priority chooses again.
TEST_F(VekControlLookupTest, AKeptHitFollowsAChangeOfPriority) {
    VekEntry* first = addFunction(*m_table, "sin", "double", "a_sin", "a_sin.h");
    VekEntry* second = addFunction(*m_table, "sin", "double", "b_sin", "b_sin.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), first);
    // Puts the second entry into the index beside the first without counting a use.
    control->recordHit(second, q.get(), kNoEffect);
    // Equal priorities: the earlier one, also when the choice is kept.
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), first);
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), first);
    // The lower number wins: 50 now beats the priority that addFunction gave the first entry, and
    // further down 10 beats 50.
    second->setPriority(50);
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), second);
    first->setPriority(10);
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), first);
    // Four of the five counted lookups ended at the first entry: the opening one, two with equal
    // priorities and the last one after its priority fell to 10. The recordHit call added nothing.
    EXPECT_EQ(first->getUsageCount(), 4);
    EXPECT_EQ(second->getUsageCount(), 1);
}

// An in-place partner named after the choice was kept makes the call site
// count again: a function without the lookup tag refuses it.
TEST_F(VekControlLookupTest, AKeptHitFollowsAnInPlacePartnerNamedLater) {
    // Owns the call expression that the query points to, so it has to live for as long as the
    // query carries that site.
    CallSites sites;
    VekEntry* entry = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    q->setCGExpr(sites.call("sin", sites.real, nullptr));
    // The lookup is repeated so that the choice is already kept when the partner is named. The
    // three hits are also the 3 expected below.
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), entry);
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), entry);
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), entry);

    // Element 0 of the implementation's arguments is the input, and y1 names the output it is to
    // share its place with.
    auto* input = static_cast<ZMK_CORE::VekArg*>(entry->getImplementation()->getArgs().at(0));
    input->setArgForInPlaceUse("y1");
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    // The refused lookup is not counted on the entry, which stays at its three hits.
    EXPECT_EQ(entry->getUsageCount(), 3);
    EXPECT_TRUE(entry->getInPlaceImplInfo(nullptr));
    // The query object can be shared and outlast this scope, while the expression dies with sites,
    // so the pointer is taken out first.
    q->setCGExpr(nullptr);
}

TEST_F(VekControlLookupTest, IndexEntriesThatAllFailTheirCheckFallBackToTheTables) {
    ProbeEntry* probe = addProbe(*m_table, 100, "p");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), probe);
    probe->accept = false;
    // The index has nothing that passes; the table's answer is refused as
    // well and recorded without effect; the query misses.
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    EXPECT_TRUE(impl().isInMissSet(q.get()));
    // The probe stands there twice: once from the first hit and once from the refused table
    // answer, which was recorded again. The index does not remove duplicates.
    EXPECT_EQ(impl().getHitIndexEntries(q.get()), (std::vector<VekEntry*>{probe, probe}));
}

// A caller that keeps a hint of the query's hit record is answered, counted
// and kept exactly as one that has the index find the record each time,
// through priority changes, a second indexed entry, a refused call site and
// the fall back to the tables.
class HintedLookupTest : public VekControlLookupTest, public ::testing::WithParamInterface<bool> {
protected:
    // Both runs ask the same questions; only the way in differs. The plain run goes through the
    // control and never touches m_hint.
    VekEntry* ask(VekEntry* query, CG::MoxLookupMode::Mode mode = kCounted) {
        return GetParam() ? impl().getImplementation(query, mode, m_hint)
                          : control->getImplementation(query, mode);
    }

    // Passed again with every lookup of the one query, so it has to stay right while priorities,
    // index and call site change under it.
    ZMK_CORE::VekControlImplHitHint m_hint;
};

TEST_P(HintedLookupTest, AnswersCountsAndKeptChoicesAreThoseOfTheIndex) {
    CallSites sites;
    VekEntry* first = addFunction(*m_table, "sin", "double", "a_sin", "a_sin.h");
    VekEntry* second = addFunction(*m_table, "sin", "double", "b_sin", "b_sin.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    q->setCGExpr(sites.call("sin", sites.real, nullptr));
    ASSERT_EQ(ask(q.get()), first);
    // The first hit fills the hint in the hinted run. In the plain run it is never passed on and
    // stays empty.
    EXPECT_EQ(m_hint.empty(), !GetParam());
    control->recordHit(second, q.get(), kNoEffect);
    EXPECT_EQ(ask(q.get()), first);
    // Gives the same answer but no count, like the kQueryOnly lookup further down.
    EXPECT_EQ(ask(q.get(), kNoEffect), first);
    second->setPriority(50);
    EXPECT_EQ(ask(q.get()), second);
    first->setPriority(10);
    EXPECT_EQ(ask(q.get()), first);
    EXPECT_EQ(ask(q.get(), kQueryOnly), first);
    // The three counted lookups that chose the first entry are the opening one, the one after
    // recordHit and the one after its priority became 10. Between them, the second entry won once
    // with priority 50.
    EXPECT_EQ(first->getUsageCount(), 3);
    EXPECT_EQ(second->getUsageCount(), 1);

    // Both refuse the call site from now on: the tables are asked, refuse as
    // well, and the query misses.
    for (VekEntry* entry : {first, second}) {
        // Naming an in-place partner makes an entry refuse this call site, because the called
        // function has no lookup tag.
        auto* input = static_cast<ZMK_CORE::VekArg*>(entry->getImplementation()->getArgs().at(0));
        input->setArgForInPlaceUse("y1");
    }
    EXPECT_EQ(ask(q.get()), nullptr);
    EXPECT_TRUE(impl().isInMissSet(q.get()));
    // Now the query is in the miss set, and asking once more with the old hint must not bring back
    // an indexed entry.
    EXPECT_EQ(ask(q.get()), nullptr);
    EXPECT_EQ(first->getUsageCount(), 3);
    EXPECT_EQ(second->getUsageCount(), 1);
    // Each entry is still listed once. The ProbeEntry test of the same fall back ends with a
    // duplicate instead, because there the table search gave an answer that was refused
    // afterwards.
    EXPECT_EQ(impl().getHitIndexEntries(q.get()), (std::vector<VekEntry*>{first, second}));
    q->setCGExpr(nullptr);
}

// A query that only misses leaves no hint: there is no record to point at.
TEST_P(HintedLookupTest, AMissLeavesTheHintEmpty) {
    // The only entry takes single, so a query for double can never hit and no hit record comes
    // into being.
    addFunction(*m_table, "sin", "single", "my_sinf", "my_sinf.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_EQ(ask(q.get()), nullptr);
    EXPECT_EQ(ask(q.get()), nullptr);
    EXPECT_TRUE(m_hint.empty());
    EXPECT_EQ(q->getUsageCount(), 2);
}

// Runs each test twice, with the parameter false as plain and true as hinted.
INSTANTIATE_TEST_SUITE_P(Roads, HintedLookupTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "hinted" : "plain");
                         });

// --- Misses --------------------------------------------------------------------------------------

TEST_F(VekControlLookupTest, AMissIsCachedAndCountedOnTheQuery) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // The key is known and only the type differs, which is enough for a miss.
    PeerRef<VekEntry> q = query("sin", "single");
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    EXPECT_TRUE(impl().isInMissSet(q.get()));
    EXPECT_TRUE(impl().getMissCache()->contains(q.get()));
    EXPECT_EQ(q->getUsageCount(), 1);
    // The miss cache numbers its entries like a table and gives the query a uid made of the
    // cache's name and position 0.
    EXPECT_EQ(q->getUid(), std::string(VekControlImpl::kMissCacheName) + ":0");
    EXPECT_STREQ(impl().getMissCache()->getName(), "VekControlMissCache");
    EXPECT_TRUE(impl().getMissCache()->isMissCache());
    // The second lookup is answered from the miss set, in any mode.
    EXPECT_EQ(control->getImplementation(q.get(), kNoEffect), nullptr);
    // Misses are counted whatever the mode: the repeat was made with kNoEffect and still raised
    // the count from 1 to 2.
    EXPECT_EQ(q->getUsageCount(), 2);
    // The repeat raises the count of the stored query and does not add it a second time.
    EXPECT_EQ(impl().getMissCache()->getNumEntries(), 1u);
}

TEST_F(VekControlLookupTest, WhileRecordingARepeatedMissRaisesTheRecordedCount) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    control->setRecording(true);
    PeerRef<VekEntry> q = query("cos", "double");
    control->getImplementation(q.get(), kQueryOnly);
    // The first miss always raises the plain count.
    EXPECT_EQ(q->getUsageCount(), 1);
    EXPECT_EQ(q->getRecordedUsageCount(), 0);
    control->getImplementation(q.get(), kQueryOnly);
    // The two misses are split between the counters: the one that entered the cache stays in the
    // plain count, the repeat goes to the recorded one.
    EXPECT_EQ(q->getUsageCount(), 1);
    EXPECT_EQ(q->getRecordedUsageCount(), 1);
}

TEST_F(VekControlLookupTest, WhileRecordingHitsRaiseTheRecordedCount) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    control->setRecording(true);
    lookup("sin", "double");
    lookup("sin", "double");
    // Unlike misses, hits go to the recorded count from the first one on, and the plain count is
    // left alone.
    EXPECT_EQ(sine->getUsageCount(), 0);
    EXPECT_EQ(sine->getRecordedUsageCount(), 2);
}

// The recorded flag is the expected outcome: whether the lookup leaves a note that no table knows
// the key.
struct NoMatchForKeyCase {
    const char* key;
    const char* type;
    bool trace;
    bool recorded;
};

class NoMatchForKeyTest : public VekControlLookupTest,
                          public ::testing::WithParamInterface<NoMatchForKeyCase> {};

TEST_P(NoMatchForKeyTest, IsRecordedOnlyWhileTracingForKeysThatNoTableRegisters) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    addFunction(*m_table, "myFilter", "double", "my_filter", "my_filter.h");
    load();
    control->trace(GetParam().trace);
    PeerRef<VekEntry> q = query(GetParam().key, GetParam().type);
    ASSERT_TRUE(q);
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    // The note lies with the query's own trace manager, with the query as its key, since there is
    // no table entry that it could belong to.
    const VekTraceManager::CsoMissMapElement* record = q->traceManager()->findMissRecord(q.get());
    if (!GetParam().recorded) {
        // Two outcomes mean that nothing was noted: no record at all, or a record whose list of
        // reasons is empty.
        EXPECT_TRUE(record == nullptr || record->missInfos->empty());
        return;
    }
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->missInfos->size(), 1u);
    EXPECT_EQ(record->missInfos->front()->getID(), MoxMissInfo::NoMatchForKey);
    // Pins the number as well as the name, so inserting a value before it in the enumeration fails
    // here.
    EXPECT_EQ(static_cast<int>(MoxMissInfo::NoMatchForKey), 21);
    // The query was made from text and has no call site, so the placeholder for an unknown TVID is
    // noted once.
    EXPECT_EQ(record->TVIDs->count(tvsvString(VekTraceManager::kUnknownTVID)), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NoMatchForKeyTest,
    ::testing::Values(NoMatchForKeyCase{"cos", "double", true, true},
                      NoMatchForKeyCase{"cos", "double", false, false},
                      // Registered by a table, only the types differ.
                      NoMatchForKeyCase{"sin", "single", true, false},
                      // A key that is no intrinsic: registered as a function key.
                      NoMatchForKeyCase{"myFilter", "single", true, false},
                      NoMatchForKeyCase{"yourFilter", "single", true, true}));

TEST_F(VekControlLookupTest, ATracedMissLeavesTheReasonsOfTheTriedEntries) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    control->trace(true);
    // Tracing the control and tracing misses are separate switches, and this test turns on both.
    // TearDown restores the second.
    ZMK_CORE::setMissTracing(true);
    PeerRef<VekEntry> q = query("sin", "single");
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    // The visited set names entries that were tried, not only those that matched.
    EXPECT_EQ(q->getVisited().count(sine), 1u);
    // Here the record lies with the entry that refused, again with the query as its key. This
    // differs from an unknown key, whose note lies with the query.
    const VekTraceManager::CsoMissMapElement* record =
        sine->traceManager()->findMissRecord(q.get());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->missInfos->empty());
    // The same signature at another call site: the miss set answers, and the
    // tried entry keeps one record for the signature.
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    EXPECT_EQ(sine->traceManager()->getNumMissRecords(), 1u);
    // The repeat still counts on the query, even though it adds no second record to the entry.
    EXPECT_EQ(q->getUsageCount(), 2);
}

// --- Completed copies
// ------------------------------------------------------------------------------

TEST_F(VekControlLookupTest, ACustomizationIsAnsweredByACopyCompletedForTheQuery) {
    // Registers an entry that is only a pattern: it has to be completed for a query before it can
    // be given as an answer.
    VekEntry* custom = m_table->registerCustomizationEntry(100, 1, "sin", "double", "double", true,
                                                           "ENABLE", true);
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    VekEntry* answer = control->getImplementation(q.get(), kCounted);
    ASSERT_NE(answer, nullptr);
    // The table's own entry is left as it was; what comes back is a generated copy that is still a
    // customization.
    EXPECT_NE(answer, custom);
    EXPECT_TRUE(answer->isCustomization());
    EXPECT_TRUE(answer->isGenerated());
    EXPECT_TRUE(impl().getHitCache()->contains(answer));
    // The query notes the copy as visited, so the set can hold entries that no table contains.
    EXPECT_EQ(q->getVisited().count(answer), 1u);
    // Customizations stay out of the build lists.
    EXPECT_TRUE(answer->excludeFromBuild());
    // The cached copy answers the next call site.
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), answer);
    // Only the copy is indexed, and only once, after two lookups. The pattern in the table never
    // enters the index.
    EXPECT_EQ(impl().getHitIndexEntries(q.get()), std::vector<VekEntry*>{answer});
    // The script-facing form refuses customizations.
    EXPECT_EQ(control->getFcnImplement("sin", "double"), nullptr);
}

// --- Implicit-conversion candidates ------------------------------------------------------------

struct CandidateCase {
    // Costs and priorities run in parallel, one pair for each probe. The winner is given by label
    // because the answer is a copy, so its address says nothing.
    std::vector<int> costs;
    std::vector<int> priorities;
    std::string winner;
};

class ImplicitCandidateTest : public VekControlLookupTest,
                              public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(ImplicitCandidateTest, LowestCostThenLowestPriorityAndTheLastAppendedOnTies) {
    const CandidateCase& c = GetParam();
    for (std::size_t i = 0; i < c.costs.size(); ++i) {
        ProbeEntry* probe = addProbe(*m_table, c.priorities[i], "p" + std::to_string(i));
        // Set after the probe is in the table, which works because the table holds this very
        // object. From here on it offers itself as a candidate instead of matching.
        probe->implicitCost = c.costs[i];
    }
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    // The cast succeeds because getCopy makes another ProbeEntry.
    auto* answer = dynamic_cast<ProbeEntry*>(control->getImplementation(q.get(), kCounted));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->label, c.winner);
    // The answer is a copy for the query, which the hit cache holds.
    EXPECT_FALSE(m_table->contains(answer));
    EXPECT_TRUE(impl().getHitCache()->contains(answer));
    // The use is counted on the copy, the entry that was really given out.
    EXPECT_EQ(answer->getUsageCount(), 1);
    EXPECT_EQ(impl().getHitIndexEntries(q.get()), std::vector<VekEntry*>{answer});
}

// Cost is compared first: with costs 2, 2, 1 the last probe wins although its priority number 200
// is the worst. Equal costs go to the lower priority number, so 40 beats 100. If both are equal,
// as with 2, 2 and 100, 100, the later probe p1 wins.
INSTANTIATE_TEST_SUITE_P(Candidates, ImplicitCandidateTest,
                         ::testing::Values(CandidateCase{{2, 2}, {100, 100}, "p1"},
                                           CandidateCase{{2, 2, 1}, {100, 100, 200}, "p2"},
                                           CandidateCase{{1, 2, 2}, {200, 100, 100}, "p0"},
                                           CandidateCase{{3, 3}, {50, 100}, "p0"},
                                           CandidateCase{{3, 3, 3}, {100, 40, 100}, "p1"},
                                           CandidateCase{{5}, {100}, "p0"}));

TEST_F(VekControlLookupTest, ARejectedCandidateIsCachedWithoutEffectAndTheQueryMisses) {
    ProbeEntry* probe = addProbe(*m_table, 100, "p");
    probe->implicitCost = 1;
    // The copy constructor carries this over, so the completed copy refuses the call site just as
    // the original would.
    probe->accept = false;
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    // The refused copy is not thrown away: it stays in the index and in the hit cache with a count
    // of 0. The query is recorded as a miss at the same time and gets the count.
    const std::vector<VekEntry*> indexed = impl().getHitIndexEntries(q.get());
    ASSERT_EQ(indexed.size(), 1u);
    EXPECT_TRUE(impl().getHitCache()->contains(indexed[0]));
    EXPECT_EQ(indexed[0]->getUsageCount(), 0);
    EXPECT_TRUE(impl().isInMissSet(q.get()));
    EXPECT_TRUE(impl().getMissCache()->contains(q.get()));
    EXPECT_EQ(q->getUsageCount(), 1);
}

TEST_F(VekControlLookupTest, ATableWinnerLeavesTheCandidatesUnused) {
    ProbeEntry* exact = addProbe(*m_table, 100, "exact");
    // It has the same priority as the exact probe, so the exact one is not preferred for its
    // number.
    ProbeEntry* implicit = addProbe(*m_table, 100, "implicit");
    implicit->implicitCost = 1;
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), exact);
    // One entry means that no copy was completed for the candidate.
    EXPECT_EQ(impl().getHitCache()->getNumEntries(), 1u);
    // The candidate list belongs to a single search, and the options must not go on pointing to it
    // afterwards.
    EXPECT_EQ(control->getOptions().implicitCandidates, nullptr);
}

TEST_F(VekControlLookupTest, HasImplementationCountsAndCachesNothing) {
    ProbeEntry* probe = addProbe(*m_table, 100, "p");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    EXPECT_TRUE(control->hasImplementation(q.get()));
    // Turns the same probe into a mere candidate. The question is still answered with true, so a
    // match through conversions is enough.
    probe->implicitCost = 4;
    EXPECT_TRUE(control->hasImplementation(q.get()));
    // The temporary reference lives until the end of the full expression, so the pointer is valid
    // during the call.
    EXPECT_FALSE(control->hasImplementation(query("cos", "double").get()));
    // A null query is simply answered with false here, while getImplementation treats it as a
    // broken invariant.
    EXPECT_FALSE(control->hasImplementation(nullptr));
    EXPECT_EQ(probe->getUsageCount(), 0);
    // The caches were never created, so the question leaves no trace that a later lookup could
    // meet.
    EXPECT_EQ(impl().getHitCache(), nullptr);
    EXPECT_EQ(impl().getMissCache(), nullptr);
    EXPECT_EQ(control->getOptions().implicitCandidates, nullptr);
}

// --- Tables that may not be used ----------------------------------------------------------------

TEST_F(VekControlLookupTest, TablesForAnotherSystemAreSkipped) {
    PeerRef<VekTable> other = makeTable("Other");
    addFunction(*other, "sin", "double", "other_sin", "other.h");
    other->setOS("VxWorks");
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    // Registered before m_table, so its entry would be found first if the table were not skipped.
    control->registerTable(other.get());
    load();
    // Set after both tables are registered; the control passes it on to them, and from then on the
    // first one does not fit.
    control->setTargetOS("Linux");
    EXPECT_EQ(lookup("sin", "double"), sine);
    EXPECT_FALSE(control->keyNameIsRegistered("cos"));
    control->clearAllVekTables();
}

TEST_F(VekControlLookupTest, AcceleratorOnlyTablesServeOnlyInTheAcceleratedMode) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    m_table->setUseInAccelOnly(true);
    load();
    EXPECT_EQ(lookup("sin", "double"), nullptr);
    // The first lookup left a recorded miss for this signature. After the reset and the change of
    // mode, that miss must not answer for the tables any more.
    control->resetUsageCounts();
    control->setCurrentModeIsAccel(true);
    EXPECT_EQ(lookup("sin", "double"), sine);
}

// --- Usage counting ------------------------------------------------------------------------

TEST_F(VekControlLookupTest, UsageCanBeAddedAndTakenBack) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // Adding an entry by hand has the effects of a counted hit: a count of 1, a place in the hit
    // cache and inclusion in the build.
    control->add2HitCache(sine);
    EXPECT_EQ(sine->getUsageCount(), 1);
    EXPECT_FALSE(sine->excludeFromBuild());
    EXPECT_TRUE(impl().getHitCache()->contains(sine));
    control->increaseUsageCount(sine);
    EXPECT_EQ(sine->getUsageCount(), 2);

    control->adjustUsageInfoForUndoRepl(sine, nullptr);
    EXPECT_EQ(sine->getUsageCount(), 1);
    // One use is left, so the entry stays in the build. It is taken out only when the count
    // reaches 0.
    EXPECT_FALSE(sine->excludeFromBuild());
    control->adjustUsageInfoForUndoRepl(sine, nullptr);
    EXPECT_EQ(sine->getUsageCount(), 0);
    EXPECT_TRUE(sine->excludeFromBuild());

    // The count is 0 now, and taking back one more use breaks the invariant instead of going
    // negative.
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        control->adjustUsageInfoForUndoRepl(sine, nullptr);
        FAIL() << "no invariant broke";
    } catch (const CG::AssertionFailure& failure) {
        // The text of the condition is compared exactly, spacing included, so rewording the
        // assertion also means changing this line.
        EXPECT_EQ(failure.expression(), "entry->getUsageCount()>0");
    }
    // While recording, the same call checks the recorded count instead. That one is 0 as well,
    // since no use was recorded.
    control->setRecording(true);
    try {
        control->adjustUsageInfoForUndoRepl(sine, nullptr);
        FAIL() << "no invariant broke";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "entry->getRecordedUsageCount()>0");
    }
}

TEST_F(VekControlLookupTest, HitsRecordTheirSourceLocationWhenAsked) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // Changes a copy of the current options and sets it back, so the other options keep their
    // values.
    VekControl::Options_tag options = control->getOptions();
    options.recordHitSourceLocations = true;
    control->setOptions(options);
    CallSites ir;
    const CG::VekFacade::Intrinsic sinKey = CG::VekFacade::Intrinsic::fromString("sin");
    // Two call sites with one signature: the second is answered from the index, and its location
    // must be noted all the same.
    for (const char* block : {"model/Sine", "model/Sine1"}) {
        CG::CallExpr* site = ir.call("sin", ir.real, block);
        PeerRef<VekEntry> q = PeerRef<VekEntry>::adopt(control->createVekFcnEntry(
            sinKey, "sin", ir.typeList({ir.real}), ir.typeList({ir.real}), nullptr, site));
        ASSERT_EQ(control->getImplementation(q.get(), kCounted), sine);
    }
    EXPECT_EQ(sine->traceManager()->getHitLocations(),
              (std::set<std::string>{"model/Sine", "model/Sine1"}));
    // Taking a use back forgets its site.
    CG::CallExpr* undone = ir.call("sin", ir.real, "model/Sine1");
    // This is a new expression that was never looked up. It matches by its block, model/Sine1, so
    // the location is what counts and not the object.
    control->adjustUsageInfoForUndoRepl(sine, undone);
    EXPECT_EQ(sine->traceManager()->getHitLocations(), std::set<std::string>{"model/Sine"});
}

TEST_F(VekControlLookupTest, UsageCountsOfQueries) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // Asking for the count is no lookup: it is 0 now, and after two lookups it is exactly 2.
    EXPECT_EQ(control->queryFcnImplementUsageCount("sin", "double"), 0);
    EXPECT_EQ(lookup("sin", "double"), sine);
    EXPECT_EQ(lookup("sin", "double"), sine);
    EXPECT_EQ(control->queryFcnImplementUsageCount("sin", "double"), 2);
    EXPECT_EQ(control->queryUsageCount(query("sin", "double").get()), 2);
    // A signature that was never looked up has a count of 0, and a null key on the line below is
    // accepted and gives 0 too.
    EXPECT_EQ(control->queryFcnImplementUsageCount("sin", "single"), 0);
    EXPECT_EQ(control->queryFcnImplementUsageCount(nullptr, "double"), 0);
}

// --- Key and type questions --------------------------------------------------------------------

TEST_F(VekControlLookupTest, KeysAreRegisteredByTheUsableTables) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    addFunction(*m_table, "myFilter", "double", "my_filter", "my_filter.h");
    load();
    EXPECT_TRUE(control->keyNameIsRegistered("sin"));
    EXPECT_TRUE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("sin")));
    EXPECT_TRUE(control->keyNameIsRegistered("myFilter"));
    EXPECT_FALSE(control->keyNameIsRegistered("cos"));
    EXPECT_FALSE(control->keyNameIsRegistered("yourFilter"));
    // The cast chooses the overload for text, and a null text is simply not registered.
    EXPECT_FALSE(control->keyNameIsRegistered(static_cast<const char*>(nullptr)));
    // With a type check, the key needs an entry for that kind of data. The only sin entry is
    // scalar, so the matrix question fails and the scalar one succeeds.
    EXPECT_FALSE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("sin"),
                                              VekControl::MATRIX_TYPE_CHECK));
    EXPECT_TRUE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("sin"),
                                             VekControl::SCALAR_TYPE_CHECK));
}

// The tables change without telling the control; its kept answers follow
// them.
TEST_F(VekControlLookupTest, KeyAnswersFollowChangesOfALoadedTable) {
    const CG::VekFacade::Intrinsic sine = CG::VekFacade::Intrinsic::fromString("sin");
    const CG::VekFacade::Intrinsic cosine = CG::VekFacade::Intrinsic::fromString("cos");
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // Both keys are asked once so that the control has an answer to keep before the table changes,
    // a true one for sine and a false one for cosine.
    EXPECT_TRUE(control->keyNameIsRegistered(sine));
    EXPECT_FALSE(control->keyNameIsRegistered(cosine));

    addFunction(*m_table, "cos", "double", "my_cos", "my_cos.h");
    EXPECT_TRUE(control->keyNameIsRegistered(cosine));

    // The table is now meant for a system that is not the current one, so it may not be used and
    // its keys disappear, although its entries are still there.
    m_table->setOS("other");
    m_table->setCurrentOS("mine");
    EXPECT_FALSE(control->keyNameIsRegistered(sine));
    // The target system takes the place of the current one in the comparison. It equals the
    // table's own, so the same entries count again.
    m_table->setTargetOS("other");
    EXPECT_TRUE(control->keyNameIsRegistered(sine));

    // Removing the entries has to undo both kept answers, the one given at loading and the one
    // gained afterwards.
    m_table->clearTable();
    EXPECT_FALSE(control->keyNameIsRegistered(sine));
    EXPECT_FALSE(control->keyNameIsRegistered(cosine));
}

TEST_F(VekControlLookupTest, WhileTracingTheHandleSeesEveryKeyAsRegistered) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    control->trace(true);
    // The table has no cos entry. The bypass goes past the key as well as the type check, so the
    // complex question below is true too.
    EXPECT_TRUE(control->keyNameIsRegistered("cos"));
    EXPECT_TRUE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("cos")));
    EXPECT_TRUE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("cos"),
                                             VekControl::COMPLEX_TYPE_CHECK));
    // The implementation's own question has no bypass.
    EXPECT_FALSE(impl().keyNameIsRegistered("cos", false));
    EXPECT_TRUE(impl().keyNameIsRegistered("sin", false));
    // The null check comes before the bypass, so a null key stays unregistered even while tracing.
    EXPECT_FALSE(control->keyNameIsRegistered(static_cast<const char*>(nullptr)));
}

TEST_F(VekControlLookupTest, WithoutTablesNoKeyIsRegistered) {
    // The fixture's table exists but was never registered, so the control has nothing to ask. Both
    // overloads must cope with that.
    EXPECT_FALSE(control->keyNameIsRegistered("sin"));
    EXPECT_FALSE(control->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("sin")));
}

TEST_F(VekControlLookupTest, TypeQuestionsAskTheEntriesOfTheTypesClass) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    using C = VekControl;
    // With one scalar function entry, only this pair is true. Changing either the kind of data or
    // the kind of entry, as below, gives false.
    EXPECT_TRUE(control->vekEntryExistsForType(C::SCALAR_TYPE_CHECK, C::FUNCTION_ENTRY));
    EXPECT_FALSE(control->vekEntryExistsForType(C::MATRIX_TYPE_CHECK, C::FUNCTION_ENTRY));
    EXPECT_FALSE(control->vekEntryExistsForType(C::COMPLEX_TYPE_CHECK, C::FUNCTION_ENTRY));
    EXPECT_FALSE(control->vekEntryExistsForType(C::SCALAR_TYPE_CHECK, C::OPERATION_ENTRY));
    // While tracing every kind of data may have entries.
    control->trace(true);
    EXPECT_TRUE(control->vekEntryExistsForType(C::MATRIX_TYPE_CHECK, C::OPERATION_ENTRY));
}

TEST_F(VekControlLookupTest, ATypeAnswerIsReusedOnlyForTheSameType) {
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    using C = VekControl;
    ASSERT_FALSE(control->vekEntryExistsForType(C::COMPLEX_TYPE_CHECK, C::FUNCTION_ENTRY));
    // Adds the very entry that was missing. In contrast to the key questions, a kept type answer
    // does not notice a change of the table.
    addFunction(*m_table, "sin", "cdouble", "my_csin", "my_csin.h");
    // Same check and type: the kept answer.
    EXPECT_FALSE(control->vekEntryExistsForType(C::COMPLEX_TYPE_CHECK, C::FUNCTION_ENTRY));
    // Another type forgets every answer; coming back searches again.
    EXPECT_FALSE(control->vekEntryExistsForType(C::COMPLEX_TYPE_CHECK, C::OPERATION_ENTRY));
    // The question about operations in between made the control drop its old answer, so this
    // search finds the cdouble entry.
    EXPECT_TRUE(control->vekEntryExistsForType(C::COMPLEX_TYPE_CHECK, C::FUNCTION_ENTRY));
}

TEST(VekControlTypeQuestions, WithoutTablesNothingExistsAndNothingIsKept) {
    // A bare control without the fixture: no table, and no reset was ever run on it.
    VekControl fresh;
    EXPECT_FALSE(
        fresh.vekEntryExistsForType(VekControl::SCALAR_TYPE_CHECK, VekControl::FUNCTION_ENTRY));
}

// --- Queries made from text -------------------------------------------------------------------

std::vector<std::string> argumentSummary(const VekEntry& entry) {
    // One text for each conceptual argument, in order, made of its name and the number of its
    // direction. An output y1 gives "y1:1" and an input u1 gives "u1:0".
    std::vector<std::string> summary;
    for (const ZMK_CORE::VekArg* argument : entry.getConceptualArgs()) {
        summary.push_back(std::string(argument->getName()) + ":" +
                          std::to_string(static_cast<int>(argument->getIOType())));
    }
    return summary;
}

// The queryKey is the key that the finished query carries, which can differ from the text it was
// asked with.
struct TextQueryCase {
    const char* key;
    const char* queryKey;
    std::vector<std::string> arguments;
};

class TextQueryTest : public VekControlLookupTest,
                      public ::testing::WithParamInterface<TextQueryCase> {};

TEST_P(TextQueryTest, TheKeyGivesTheNumberOfInputs) {
    PeerRef<VekEntry> q = query(GetParam().key, "double");
    ASSERT_TRUE(q);
    EXPECT_STREQ(q->getKey(), GetParam().queryKey);
    EXPECT_EQ(argumentSummary(*q), GetParam().arguments);
}

// Two texts are translated, 10^u to ten_u and magnitude^2 to mag_square. Only atan2 gets a second
// input, and myFilter, which is no intrinsic, gets a single one.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextQueryTest,
    ::testing::Values(TextQueryCase{"sin", "sin", {"y1:1", "u1:0"}},
                      TextQueryCase{"10^u", "ten_u", {"y1:1", "u1:0"}},
                      TextQueryCase{"magnitude^2", "mag_square", {"y1:1", "u1:0"}},
                      TextQueryCase{"atan2", "atan2", {"y1:1", "u1:0", "u2:0"}},
                      TextQueryCase{"myFilter", "myFilter", {"y1:1", "u1:0"}}));

TEST_F(VekControlLookupTest, MemcpyHasItsFixedSignatureWhateverTheType) {
    PeerRef<VekEntry> q = query("memcpy", "double");
    ASSERT_TRUE(q);
    EXPECT_EQ(argumentSummary(*q), (std::vector<std::string>{"y1:1", "u1:0", "u2:0", "u3:0"}));
    // The type text plays no part for this key, so double and int8 lead to the same shared query
    // object.
    EXPECT_EQ(q.get(), query("memcpy", "int8").get());
}

TEST_F(VekControlLookupTest, ATypeTextThatNamesNoTypeIsRefused) {
    const impl_test::Raised raised = impl_test::raisedBy([&] { query("sin", "matrix"); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:UnsupportedDataType");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"matrix"});
    // A missing key or type is not raised like the unknown type above; it gives an empty
    // reference, which callers have to check.
    EXPECT_FALSE(query(nullptr, "double"));
    EXPECT_FALSE(query("sin", nullptr));
}

// Keys whose entries carry information that the call-site cache cannot put
// into a query: the query is made without it, and without a broken invariant.
class InformationKindQueryTest : public VekControlLookupTest,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(InformationKindQueryTest, IsMadeWithoutTheInformation) {
    // Makes a broken invariant in any of the calls below surface as an exception that fails the
    // test.
    CG::ScopedThrowingAssertionHandler throwing;
    PeerRef<VekEntry> q = query(GetParam(), "double");
    ASSERT_TRUE(q);
    // Even without the information, equal texts lead to the same shared query.
    EXPECT_EQ(q.get(), query(GetParam(), "double").get());
    addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // The table knows only sin, so no answer is right. What matters is that the lookup runs
    // through for these keys too.
    EXPECT_EQ(control->getFcnImplement(GetParam(), "double"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InformationKindQueryTest,
                         ::testing::Values("rSqrt", "gemm", "timer", "cos"));

TEST_F(VekControlLookupTest, AScriptBuiltEntryIsLookedUpThroughItsCanonicalQuery) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    // Built step by step the way a script would do it, so it is not the shared object that a text
    // query gives.
    PeerRef<VekEntry> scripted = PeerRef<VekEntry>::adopt(new ZMK_CORE::VekCFunctionEntry());
    scripted->setKeyAndUpdateEntryInfo("sin");
    PeerRef<ZMK_CORE::VekArg> out =
        PeerRef<ZMK_CORE::VekArg>::adopt(VekTable::getVekArgFromString("y1", "double"));
    // The argument made from text has to be told that it is an output. The input below keeps the
    // direction it was made with.
    out->setIOType(ZMK_CORE::Argument::ZMK_IO_OUTPUT);
    PeerRef<ZMK_CORE::VekArg> in =
        PeerRef<ZMK_CORE::VekArg>::adopt(VekTable::getVekArgFromString("u1", "double"));
    // The output goes in first, in the same order as in queries made from text.
    scripted->addConceptualArg(out.get());
    scripted->addConceptualArg(in.get());
    EXPECT_EQ(control->getImplementationMethod(scripted.get()), sine);
    EXPECT_EQ(control->getImplementationMethod(nullptr), nullptr);
    // The lookup counted one use, and the call with null added none.
    EXPECT_EQ(sine->getUsageCount(), 1);
}

// --- The cache properties -----------------------------------------------------------------------

TEST_F(VekControlLookupTest, TheCachesCanBeReplacedByScripts) {
    VekEntry* sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
    load();
    PeerRef<VekEntry> q = query("sin", "double");
    // Leaves a record in the hit index, so that replacing the hit cache has something to
    // invalidate.
    ASSERT_EQ(control->getImplementation(q.get(), kCounted), sine);
    qvArray* value = ivra::omCreateIVRAScalar(sine->getCOSI());
    // The setter takes whatever entries the value holds: sine is a real implementation and was
    // never a miss. The new cache is still marked as a miss cache.
    control->impl()->setMissCache(value);
    EXPECT_TRUE(impl().getMissCache()->contains(sine));
    EXPECT_TRUE(impl().getMissCache()->isMissCache());
    control->impl()->setHitCache(value);
    EXPECT_TRUE(impl().getHitCache()->contains(sine));
    EXPECT_EQ(impl().getHitCache()->getNumEntries(), 1u);
    // The index pointed into the replaced cache.
    EXPECT_TRUE(impl().getHitIndexEntries(q.get()).empty());
    // Destroyed only after both setters have used it; the caches hold the entry themselves.
    qvDestroyArray(value);

    VekControl fresh;
    // Zero elements are enough: a control that had no hit cache gets an empty one, with the usual
    // name and kind.
    qvArray* empty = ivra::omCreateIVRAMatrix(0, 1, "ZMK.VekEntry");
    fresh.impl()->setHitCache(empty);
    ASSERT_NE(fresh.impl()->getHitCache(), nullptr);
    EXPECT_STREQ(fresh.impl()->getHitCache()->getName(), "VekControlHitCache");
    EXPECT_TRUE(fresh.impl()->getHitCache()->isHitCache());
    qvDestroyArray(empty);
}

} // namespace
