/*
 * Tests how VekTable chooses one entry for a query. Many tests fill a table with probe entries
 * that answer match as scripted, search it through the fixture, and then read two file-level logs
 * that the probes write on each match call. The fixture empties those logs and restores the
 * miss-tracing switch afterwards, because tests change it. Its base class counts live peers, so a
 * reference left unreleased shows up at teardown even where a test checks nothing else. A second
 * fixture uses registered C function entries and compares searches with tracing off and on.
 */
#include "base/impltestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekarg.h"
#include "base/vekcontrolimpl.h"
#include "base/vekmisstracing.h"
#include "base/vektable.h"
#include "base/vektracemanager.h"
#include "bindings/vekentrycos.h"

#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZMK_CORE::PeerRef;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekControlImpl;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

// Whether miss tracing was on during each match, in call order.
std::vector<bool> gTracingDuringMatch;
// The entries that match was asked of, in call order.
std::vector<const VekEntry*> gMatched;

// An entry whose match answers as told: itself, nothing, a new generated
// copy, or a throw; the call-site check accepts or rejects as told.
class ProbeEntry : public VekEntry {
public:
    // Copy is the one answer that creates an object. If that object wins the search, the test
    // receives it and must call freeReference; Self returns the entry that the table already
    // holds, so nothing is to be released.
    enum class Answer { Self, None, Copy, Throw };

    // The class name is kept as a bare pointer, so the text must outlive the entry and its copies.
    // The tests pass string literals.
    explicit ProbeEntry(int priority, const char* key = "cos",
                        const char* className = "VekCFunctionEntry")
        : VekEntry(priority, key), m_className(className) {}
    ProbeEntry(const ProbeEntry& other) = default;

    // The copy constructor carries answer, accept and the class name along, so a copy behaves like
    // its source.
    VekEntry* getCopy() const override { return new ProbeEntry(*this); }
    const char* getClassName() const override { return m_className; }
    // Both logs are written before the answer is chosen, so a call that returns null or throws is
    // logged too. The switch is read here because the search may set it differently for each
    // candidate.
    VekEntry* match(VekEntry*, const VekControl::Options_tag&) override {
        gTracingDuringMatch.push_back(ZMK_CORE::isMissTracingOn());
        gMatched.push_back(this);
        switch (answer) {
        case Answer::Self:
            return this;
        case Answer::None:
            return nullptr;
        case Answer::Copy: {
            // The copy takes over accept, so the call-site check gives the same verdict on the
            // copy as on the entry that made it.
            auto* copy = new ProbeEntry(*this);
            // This flag tells the new object from an entry that the table holds.
            copy->setIsGenerated(true);
            return copy;
        }
        case Answer::Throw:
            throw std::runtime_error("match failed");
        }
        // Each case above leaves the function, so this line is reached only if answer holds a
        // value outside the enumeration.
        return nullptr;
    }
    // Second stage of a candidate's trial: match has already succeeded, and accept set to false
    // plays a call site that turns the candidate down.
    bool instanceSpecificMatch(VekEntry*, const VekControl::Options_tag&,
                               VekControlImpl*) override {
        return accept;
    }

    // By default a probe matches as itself and is accepted, so a test sets only what should
    // differ.
    Answer answer = Answer::Self;
    bool accept = true;

private:
    const char* m_className;
};

using Probe = PeerRef<ProbeEntry>;

// The handle takes over the reference that the new object starts with, so callers need no release
// of their own.
Probe probe(int priority, const char* key = "cos", const char* className = "VekCFunctionEntry") {
    return Probe::adopt(new ProbeEntry(priority, key, className));
}

// Gives each test an empty table, empty logs and a query with the default key and class of the
// probes. An entry added without naming a key or class is therefore a candidate for the query.
class VekTableSearchTest : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        NoLeakedPeers::SetUp();
        gTracingDuringMatch.clear();
        gMatched.clear();
        // Saved here and written back in TearDown, so a test that sets the switch does not affect
        // the next one.
        m_savedTracing = ZMK_CORE::isMissTracingOn();
        m_table = PeerRef<VekTable>::adopt(new VekTable("T"));
        m_query = probe(100);
    }
    void TearDown() override {
        // Table and query must let go of their peers before the base class's teardown, which would
        // otherwise still count them as live.
        m_table.reset();
        m_query.reset();
        ZMK_CORE::setMissTracing(m_savedTracing);
        NoLeakedPeers::TearDown();
    }

    // Adds a probe of that priority; the table holds it.
    ProbeEntry* add(int priority, const char* key = "cos",
                    const char* className = "VekCFunctionEntry") {
        // This local handle drops its reference on return. The raw pointer handed back stays valid
        // because the table keeps the entry, so it must not be used after the table is reset.
        Probe entry = probe(priority, key, className);
        m_table->addEntry(entry.get(), true);
        return entry.get();
    }
    // When the winner is a generated copy the caller has to release it. With the default null
    // control, rejected candidates have no hit cache to go to.
    VekEntry* find(bool allowWsp = true, VekControlImpl* control = nullptr) {
        return m_table->findMatch(m_query.get(), m_opts, allowWsp, control);
    }

    PeerRef<VekTable> m_table;
    Probe m_query;
    // Shared by the searches of one test. A field such as trace keeps its value until the test
    // sets it again.
    VekControl::Options_tag m_opts;
    bool m_savedTracing = false;
};

// --- Tie-break ------------------------------------------------------------------------

struct TieBreakCase {
    // Priorities in insertion order; a smaller number is the better one.
    std::vector<int> priorities;
    // Index into priorities, counted from 0, of the entry that must win.
    std::size_t winner;
};

class TieBreakTest : public VekTableSearchTest,
                     public ::testing::WithParamInterface<TieBreakCase> {};

TEST_P(TieBreakTest, StrictlyLowerPriorityWinsAndTheFirstWinsTies) {
    // Filled in the same order as the table, so the case's index picks the expected entry and the
    // whole vector doubles as the expected log.
    std::vector<ProbeEntry*> entries;
    for (int priority : GetParam().priorities) {
        entries.push_back(add(priority));
    }
    EXPECT_EQ(find(), entries[GetParam().winner]);
    // Every candidate was tried, in insertion order.
    EXPECT_EQ(gMatched, std::vector<const VekEntry*>(entries.begin(), entries.end()));
}

// With 50, 40, 40, 60 the first entry leads, the 40 at index 1 displaces it, the second 40 only
// ties and the 60 is worse, so index 1 wins. With 3, 2, 1, 1, 2 the lead moves from index 0 to 1
// to 2 and stays there.
INSTANTIATE_TEST_SUITE_P(Priorities, TieBreakTest,
                         ::testing::Values(TieBreakCase{{100, 100}, 0}, TieBreakCase{{100, 90}, 1},
                                           TieBreakCase{{90, 100}, 0},
                                           TieBreakCase{{50, 40, 40, 60}, 1}, TieBreakCase{{7}, 0},
                                           TieBreakCase{{3, 2, 1, 1, 2}, 2}));

// The rejected entry and the one without a match have priorities 10 and 20. Either would beat the
// accepted 30 if it took part in the comparison.
TEST_F(VekTableSearchTest, RejectedAndNonMatchingCandidatesDoNotCompete) {
    ProbeEntry* rejected = add(10);
    rejected->accept = false;
    ProbeEntry* none = add(20);
    none->answer = ProbeEntry::Answer::None;
    ProbeEntry* accepted = add(30);
    EXPECT_EQ(find(), accepted);
}

TEST_F(VekTableSearchTest, OnlyTheQuerysClassAndIntrinsicAreTried) {
    // Both outsiders have priority 1 and would win against 50 if they were considered. One differs
    // from the query in key only, the other in class only.
    ProbeEntry* other = add(1, "exp");
    ProbeEntry* operation = add(1, "cos", "VekCOperationEntry");
    ProbeEntry* wanted = add(50);
    EXPECT_EQ(find(), wanted);
    // The log shows more than the winner does: the outsiders were not even asked to match.
    EXPECT_EQ(gMatched, std::vector<const VekEntry*>{wanted});
    EXPECT_NE(other, operation);
}

TEST_F(VekTableSearchTest, NoBucketOrNoCandidateGivesNullAndLeavesTracingAlone) {
    // Gives the table an entry of the query's class but none for its key, so the searches in the
    // loop end without a candidate.
    add(1, "exp");
    for (bool tracing : {false, true}) {
        ZMK_CORE::setMissTracing(tracing);
        EXPECT_EQ(find(), nullptr);
        EXPECT_EQ(ZMK_CORE::isMissTracingOn(), tracing);
    }
    // A table without entries covers the case where there is no bucket to look in.
    PeerRef<VekTable> empty = PeerRef<VekTable>::adopt(new VekTable());
    EXPECT_EQ(empty->findMatch(m_query.get(), m_opts, true, nullptr), nullptr);
    // A null query is answered with null rather than dereferenced.
    EXPECT_EQ(m_table->match(nullptr, m_opts, true, nullptr), nullptr);
    // The log is not cleared within this test, so this covers all the searches above.
    EXPECT_TRUE(gMatched.empty());
}

TEST_F(VekTableSearchTest, QueryRemembersEveryTriedCandidate) {
    ProbeEntry* first = add(10);
    // A candidate that does not match still counts as visited: being tried is what matters, not
    // the outcome.
    first->answer = ProbeEntry::Answer::None;
    ProbeEntry* second = add(20);
    find();
    EXPECT_EQ(m_query->getVisited(), (std::set<VekEntry*>{first, second}));
}

TEST_F(VekTableSearchTest, CacheTablesDoNotMarkCandidatesVisited) {
    // This flag is the only setting that differs from an ordinary search, and it leaves the
    // query's visited set empty.
    m_table->setIsHitCache(true);
    add(10);
    find();
    EXPECT_TRUE(m_query->getVisited().empty());
}

// --- Miss-tracing switch -----------------------------------------------------------------

TEST_F(VekTableSearchTest, CandidateWithoutTracingMatchesWithTheSwitchOff) {
    ZMK_CORE::setMissTracing(true);
    // The silent candidate is tried first, so the log shows the switch going off for it and coming
    // back on for the next one.
    ProbeEntry* silent = add(10);
    silent->setDoTrace(false);
    add(20);
    find();
    // The inner parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(gTracingDuringMatch, (std::vector<bool>{false, true}));
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
}

TEST_F(VekTableSearchTest, TableWithoutTracingMatchesWithTheSwitchOffAndClearsTheWinnersFlag) {
    ZMK_CORE::setMissTracing(true);
    // The table's setting overrides the entry's own, which is still on when the search starts.
    m_table->setDoTrace(false);
    ProbeEntry* entry = add(10);
    EXPECT_EQ(find(), entry);
    EXPECT_EQ(gTracingDuringMatch, std::vector<bool>{false});
    // The search changes the winner itself: its flag is now off and stays off after the search,
    // while the switch returns to its earlier state.
    EXPECT_FALSE(entry->doTrace());
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
}

// Neither the table nor the entry can turn tracing on. During a match it is on only when the
// switch, the table and the candidate all have it on.
TEST_F(VekTableSearchTest, TracingStaysOffWhenItWasOff) {
    ZMK_CORE::setMissTracing(false);
    add(10);
    find();
    EXPECT_EQ(gTracingDuringMatch, std::vector<bool>{false});
    EXPECT_FALSE(ZMK_CORE::isMissTracingOn());
}

TEST_F(VekTableSearchTest, SwitchIsRestoredWhenAMatchThrows) {
    ZMK_CORE::setMissTracing(true);
    // Tried first with the better priority, so its copy is the current best, held only by the
    // search, when the next candidate throws.
    ProbeEntry* copying = add(5);
    copying->answer = ProbeEntry::Answer::Copy;
    ProbeEntry* throwing = add(10);
    // With this candidate's tracing off, the switch is down at the moment of the throw. The final
    // check would fail if the search restored it only on a normal return.
    throwing->setDoTrace(false);
    throwing->answer = ProbeEntry::Answer::Throw;
    EXPECT_THROW(find(), std::runtime_error);
    EXPECT_EQ(gTracingDuringMatch, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
    // The copy that the first candidate made went with the throw (checked
    // by the fixture's count of live peers).
}

// --- Skip rules -------------------------------------------------------------------------------

TEST_F(VekTableSearchTest, WspGeneratorIsSkippedUnlessAllowed) {
    ProbeEntry* wsp = add(10);
    // The .wsp callback is what makes find(false) pass over this entry, although its priority of
    // 10 beats 20.
    wsp->setGenCallback("gen/fcn.wsp");
    ProbeEntry* plain = add(20);
    EXPECT_EQ(find(false), plain);
    EXPECT_EQ(gMatched, std::vector<const VekEntry*>{plain});
    // Being passed over is not a miss: the entry gets no record for the query.
    EXPECT_EQ(wsp->traceManager()->getNumMissRecords(), 0U);
    gMatched.clear();
    EXPECT_EQ(find(true), wsp);
}

// The first two flags set the entry's own tracing and the trace option of the search. The field
// records is the number of reasons expected under the query's record, not a number of records.
struct HardwareSkipCase {
    bool doTrace;
    bool traceOption;
    bool wsp;
    std::size_t records;
};

class HardwareSkipTest : public VekTableSearchTest,
                         public ::testing::WithParamInterface<HardwareSkipCase> {};

TEST_P(HardwareSkipTest, DoNotUseCandidateLeavesOneRecordOnlyWhileTracing) {
    HardwareSkipCase const& c = GetParam();
    ProbeEntry* unsuitable = add(10);
    unsuitable->setDoNotUse(true);
    unsuitable->setDoTrace(c.doTrace);
    if (c.wsp) {
        unsuitable->setGenCallback("fcn.wsp");
    }
    m_opts.trace = c.traceOption;
    // Generators are not allowed here either, so the case with a .wsp callback meets two grounds
    // for skipping at once.
    EXPECT_EQ(find(false), nullptr);
    // The entry is ruled out before match is called, so any reason found below comes from the
    // search and not from the probe.
    EXPECT_TRUE(gMatched.empty());
    const auto* record = unsuitable->traceManager()->findMissRecord(m_query.get());
    // No record and a record without reasons both count as 0. A count of 1 therefore implies that
    // record is not null where it is read below.
    std::size_t const records = record != nullptr ? record->missInfos->size() : 0;
    ASSERT_EQ(records, c.records);
    if (records == 1) {
        EXPECT_EQ(record->missInfos->front()->getID(),
                  ZMK_CORE::MoxMissInfo::NotSuitableForHardware);
    }
}

// The first case has both flags on and expects one reason; the next two turn off one flag each and
// expect none. The last shows that a .wsp callback does not suppress the reason.
INSTANTIATE_TEST_SUITE_P(Cases, HardwareSkipTest,
                         ::testing::Values(HardwareSkipCase{true, true, false, 1},
                                           HardwareSkipCase{true, false, false, 0},
                                           HardwareSkipCase{false, true, false, 0},
                                           HardwareSkipCase{true, true, true, 1}));

// --- Generated copies --------------------------------------------------------------------

TEST_F(VekTableSearchTest, GeneratedWinnerIsHandedToTheCaller) {
    ProbeEntry* generator = add(10);
    generator->answer = ProbeEntry::Answer::Copy;
    VekEntry* winner = find();
    ASSERT_NE(winner, nullptr);
    EXPECT_NE(winner, generator);
    EXPECT_TRUE(winner->isGenerated());
    // The table does not hold the generated copy, so the test must release it or the fixture's
    // count of live peers fails.
    winner->freeReference();
}

// The insertion order covers two ways of losing: the copy of 20 leads until the copy of 10
// displaces it, and the copy of 30 loses on arrival.
TEST_F(VekTableSearchTest, DisplacedAndLosingCopiesAreReleased) {
    ProbeEntry* first = add(20);
    first->answer = ProbeEntry::Answer::Copy;
    ProbeEntry* better = add(10);
    better->answer = ProbeEntry::Answer::Copy;
    ProbeEntry* loser = add(30);
    loser->answer = ProbeEntry::Answer::Copy;
    VekEntry* winner = find();
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(winner->getPriority(), 10);
    winner->freeReference();
    // The other two copies are gone: the fixture counts live peers.
}

TEST_F(VekTableSearchTest, RejectedCopyWithoutControlIsReleased) {
    ProbeEntry* generator = add(10);
    generator->answer = ProbeEntry::Answer::Copy;
    generator->accept = false;
    // The result is null whether or not the copy was released; only the live count at teardown
    // tells the difference.
    EXPECT_EQ(find(), nullptr);
}

TEST_F(VekTableSearchTest, RejectedCandidateGoesToTheControlsHitCacheWithoutUse) {
    VekControlImpl control;
    // A table entry and a generated copy are both rejected, so the hit cache has to take in
    // objects of either origin.
    ProbeEntry* rejected = add(10);
    rejected->accept = false;
    ProbeEntry* generator = add(20);
    generator->answer = ProbeEntry::Answer::Copy;
    generator->accept = false;
    EXPECT_EQ(find(true, &control), nullptr);
    VekTable* hitCache = control.getHitCache();
    ASSERT_NE(hitCache, nullptr);
    EXPECT_TRUE(hitCache->contains(rejected));
    // One is the table's own entry, now in both tables, the other the copy made by the generator.
    EXPECT_EQ(hitCache->getNumEntries(), 2U);
    // Storing a rejected candidate must not look like a use: the count stays 0 and the entry is
    // kept out of the build.
    EXPECT_EQ(rejected->getUsageCount(), 0);
    EXPECT_TRUE(rejected->excludeFromBuild());
}

TEST_F(VekTableSearchTest, MissCacheHandsNoRejectedCandidateToTheControl) {
    VekControlImpl control;
    // Apart from this flag, the setup is that of a rejected candidate which would reach the
    // control's hit cache.
    m_table->setIsMissCache(true);
    ProbeEntry* rejected = add(10);
    rejected->accept = false;
    EXPECT_EQ(find(true, &control), nullptr);
    // Null rather than an empty table: the control has no hit cache at all after this search.
    EXPECT_EQ(control.getHitCache(), nullptr);
}

// --- Scripting match and usage ------------------------------------------------------------

TEST_F(VekTableSearchTest, QueryFcnImplementUsageCountIsTheWinnersCount) {
    EXPECT_EQ(m_table->queryFcnImplementUsageCount(m_query.get(), m_opts), 0);
    ProbeEntry* entry = add(10);
    entry->setUsageCount(3);
    EXPECT_EQ(m_table->queryFcnImplementUsageCount(m_query.get(), m_opts), 3);
    EXPECT_EQ(m_table->queryFcnImplementUsageCount(nullptr, m_opts), 0);
    entry->answer = ProbeEntry::Answer::Copy;
    // The generated copy reports the same count as its source. The method returns a plain number,
    // so it has to release the copy itself.
    EXPECT_EQ(m_table->queryFcnImplementUsageCount(m_query.get(), m_opts), 3);
}

TEST_F(VekTableSearchTest, QueryFcnImplementUsageCountSkipsWspGenerators) {
    ProbeEntry* entry = add(10);
    entry->setUsageCount(2);
    entry->setGenCallback("x.wsp");
    // The answer is 0 although the entry's count is 2, because this query does not allow .wsp
    // generators to win.
    EXPECT_EQ(m_table->queryFcnImplementUsageCount(m_query.get(), m_opts), 0);
}

TEST_F(VekTableSearchTest, MatchMethodAnswersTheWinnersObject) {
    ProbeEntry* entry = add(10);
    // Wraps the query's scripting object in a host array, which is the form in which matchMethod
    // takes its query.
    qvArray* value = ivra::omCreateIVRAScalar(m_query->getCOSI());
    qvArray* result = m_table->matchMethod(value, 8, 16, 32, 64, true);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ivra::omGetArrayElement(result, 0), entry->getCOSI());
    qvDestroyArray(result);

    entry->answer = ProbeEntry::Answer::Copy;
    // A fraction, a negative number, a huge one and NaN stand in the numeric arguments; the search
    // must still deliver a winner.
    result = m_table->matchMethod(value, 8.9, -3, 1e9, NAN, false);
    ASSERT_NE(result, nullptr);
    // The answer is the generated copy's object, not the entry's. Destroying the array must also
    // release that copy, since the test has no other hold on it.
    EXPECT_NE(ivra::omGetArrayElement(result, 0), entry->getCOSI());
    qvDestroyArray(result);

    entry->answer = ProbeEntry::Answer::None;
    EXPECT_EQ(m_table->matchMethod(value, 8, 16, 32, 64, false), nullptr);
    qvDestroyArray(value);

    qvArray* text = qvCreateString("cos");
    EXPECT_EQ(m_table->matchMethod(text, 8, 16, 32, 64, false), nullptr);
    qvDestroyArray(text);
}

// --- Usability and key questions ---------------------------------------------------------

struct OkToUseCase {
    // Null means that the table is not tied to an operating system.
    const char* os;
    const char* currentOS;
    const char* targetOS;
    bool accelOnly;
    bool accel;
    bool expected;
};

class OkToUseTest : public VekTableSearchTest, public ::testing::WithParamInterface<OkToUseCase> {};

// A table tied to a system is compared with the target, or with the current system if no target is
// set, and passes if neither is known. An accel-only table also needs accel mode, and both
// conditions must hold.
TEST_P(OkToUseTest, FollowsOperatingSystemAndMode) {
    OkToUseCase const& c = GetParam();
    m_table->setOS(c.os);
    m_table->setCurrentOS(c.currentOS);
    m_table->setTargetOS(c.targetOS);
    m_table->setUseInAccelOnly(c.accelOnly);
    m_table->setCurrentModeIsAccel(c.accel);
    EXPECT_EQ(m_table->okToUse(), c.expected);
}

// The fourth case is tied to win64 and runs on win64 but fails because the target is glnxa64. The
// case with WIN64 shows that the comparison heeds letter case, and the last one that accel mode
// does not make up for a wrong system.
INSTANTIATE_TEST_SUITE_P(
    Cases, OkToUseTest,
    ::testing::Values(OkToUseCase{nullptr, nullptr, nullptr, false, false, true},
                      OkToUseCase{nullptr, "glnxa64", "win64", false, false, true},
                      OkToUseCase{"win64", nullptr, "win64", false, false, true},
                      OkToUseCase{"win64", "win64", "glnxa64", false, false, false},
                      OkToUseCase{"win64", "glnxa64", nullptr, false, false, false},
                      OkToUseCase{"win64", "win64", nullptr, false, false, true},
                      OkToUseCase{"win64", nullptr, nullptr, false, false, true},
                      OkToUseCase{"WIN64", nullptr, "win64", false, false, false},
                      OkToUseCase{nullptr, nullptr, nullptr, true, false, false},
                      OkToUseCase{nullptr, nullptr, nullptr, true, true, true},
                      OkToUseCase{"win64", nullptr, "glnxa64", true, true, false}));

TEST_F(VekTableSearchTest, KeyNameIsRegisteredInAnyBucket) {
    EXPECT_FALSE(m_table->keyNameIsRegistered("cos"));
    // The entry's class differs from the fixture's default; the question takes a key alone and is
    // not limited to one class.
    add(10, "cos", "VekCOperationEntry");
    EXPECT_TRUE(m_table->keyNameIsRegistered("cos"));
    EXPECT_TRUE(m_table->keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString("cos")));
    EXPECT_FALSE(m_table->keyNameIsRegistered("exp"));
}

TEST_F(VekTableSearchTest, TypeQuestionsLookAtTheArguments) {
    using Check = VekControl::TypeEntryCheck;
    ProbeEntry* entry = add(10, "cos", "VekCOperationEntry");
    PeerRef<ZMK_CORE::VekArg> complexArg =
        PeerRef<ZMK_CORE::VekArg>::adopt(VekTable::getVekArgFromString("y1", "cdouble"));
    ASSERT_TRUE(complexArg);
    // This one cdouble argument decides the answers below: it passes the complex check and fails
    // the matrix check.
    entry->addConceptualArg(complexArg.get());
    auto const cos = CG::VekFacade::Intrinsic::fromString("cos");
    EXPECT_TRUE(m_table->keyNameIsRegistered(cos, Check::COMPLEX_TYPE_CHECK));
    EXPECT_FALSE(m_table->keyNameIsRegistered(cos, Check::MATRIX_TYPE_CHECK));
    // A null class name asks about the entries of all classes.
    EXPECT_TRUE(m_table->containsTypeEntry(Check::COMPLEX_TYPE_CHECK, nullptr));
    EXPECT_TRUE(m_table->containsTypeEntry(Check::COMPLEX_TYPE_CHECK, "VekCOperationEntry"));
    // A class without a bucket is false even when other buckets would pass.
    EXPECT_FALSE(m_table->containsTypeEntry(Check::COMPLEX_TYPE_CHECK, "VekCFunctionEntry"));
    EXPECT_FALSE(m_table->containsTypeEntry(Check::MATRIX_TYPE_CHECK, nullptr));
}

TEST_F(VekTableSearchTest, OperationReplacementOccurredAfterAUseOfAnOperationEntry) {
    EXPECT_FALSE(m_table->operationReplacementOccurred());
    ProbeEntry* function = add(10);
    // A used function entry does not count, and neither does an operation entry while its usage
    // count is 0. It takes an operation entry with a use.
    function->setUsageCount(1);
    EXPECT_FALSE(m_table->operationReplacementOccurred());
    ProbeEntry* operation = add(10, "ZMK_OP_ADD", "VekCOperationEntry");
    EXPECT_FALSE(m_table->operationReplacementOccurred());
    operation->setUsageCount(1);
    EXPECT_TRUE(m_table->operationReplacementOccurred());
}

// --- Scale ---------------------------------------------------------------------------------------

TEST_F(VekTableSearchTest, LargeTableSearchTriesOnlyTheCandidatesOfTheKey) {
    // The fillers share the wanted entry's class and priority, so only the key keeps them out. As
    // the first entry wins ties, a filler would win if it competed with the one added last.
    for (int i = 0; i < 20000; ++i) {
        add(100, (i % 2) == 0 ? "exp" : "sqrt");
    }
    ProbeEntry* wanted = add(100);
    EXPECT_EQ(find(), wanted);
    EXPECT_EQ(gMatched.size(), 1U);
    EXPECT_EQ(m_table->getNumEntries(), 20001U);
}

// --- Named functions, traced and untraced ---------------------------------------------------

// A table of real C function entries of one class that mixes an intrinsic
// key with named functions: the untraced search tries only the entries of
// the query's key, the traced one every named entry, and both agree on the
// winner.
struct NamedKeyCase {
    const char* key;
    // Implementation name of the expected winner, or "(none)" when the search must return null.
    const char* winner;
    // How many rows in SetUp have this key; it has to follow any change to those rows.
    std::size_t sameKey;
};

// Its entries are not probes and write no log, so the tests read the query's visited set and the
// entries' miss records instead.
class NamedKeySearchTest : public VekTableSearchTest,
                           public ::testing::WithParamInterface<NamedKeyCase> {
protected:
    void SetUp() override {
        VekTableSearchTest::SetUp();
        struct Row {
            int priority;
            const char* key;
            const char* impl;
        };
        // The exp row with priority 5 would beat all the named rows if a search for a named key
        // let it compete.
        const Row rows[] = {
            {100, "exp", "exp_impl"}, {100, "zmk_a", "a_first"}, {100, "zmk_b", "b_first"},
            {50, "zmk_a", "a_lower"}, {90, "zmk_b", "b_lower"},  {90, "zmk_b", "b_tie"},
            {10, "zmk_c", "c_only"},  {5, "exp", "exp_lower"},
        };
        for (const Row& row : rows) {
            VekEntry* entry = m_table->registerCFunctionEntry(
                row.priority, 1, row.key, "double", row.impl, "double", "h.h", nullptr, nullptr);
            m_entries.push_back(entry);
            // Builds a string so that the texts are compared and not the addresses of two
            // literals.
            if (std::string(row.key) != "exp") {
                m_named.push_back(entry);
            }
        }
        m_opts.charBits = 8;
        m_opts.shortBits = 16;
        m_opts.intBits = 32;
        m_opts.longBits = 64;
        m_opts.longLongBits = 64;
    }
    void TearDown() override {
        // The control's call-site cache holds the queries' peers.
        m_control.reset();
        VekTableSearchTest::TearDown();
    }

    // A new query of the case's key on double, searched with tracing as told.
    struct Searched {
        // Held together with the winner so that the query outlives the search: its visited set is
        // read later, and its address is the key of the miss records.
        PeerRef<VekEntry> query;
        VekEntry* winner = nullptr;
    };
    // Each call makes a new query, so visited entries and records of one search are not mixed with
    // those of another. The trace option stays as set here after the call.
    Searched search(bool trace) {
        Searched searched;
        searched.query =
            PeerRef<VekEntry>::adopt(m_control->createQueryFcnEntry(GetParam().key, "double"));
        m_opts.trace = trace;
        searched.winner = m_table->findMatch(searched.query.get(), m_opts, true, nullptr);
        return searched;
    }
    // Counts an entry once if it has a record for the query, even if that record holds no reasons.
    std::size_t entriesWithRecordFor(const VekEntry* query) const {
        std::size_t count = 0;
        for (VekEntry* entry : m_entries) {
            if (entry->traceManager()->findMissRecord(query) != nullptr) {
                ++count;
            }
        }
        return count;
    }
    static const char* implName(const VekEntry* entry) {
        // The text for null equals the winner named in the zmk_none case, so a search without a
        // winner can be compared like the others.
        return entry != nullptr ? entry->getImplementation()->getName() : "(none)";
    }

    std::unique_ptr<VekControl> m_control = std::make_unique<VekControl>();
    std::vector<VekEntry*> m_entries;
    // The part of m_entries whose key is not exp, which is what a traced search for a named key
    // should visit.
    std::vector<VekEntry*> m_named;
};

TEST_P(NamedKeySearchTest, TracedAndUntracedSearchesAgreeOnTheWinner) {
    const Searched untraced = search(false);
    const Searched traced = search(true);
    EXPECT_STREQ(implName(untraced.winner), GetParam().winner);
    EXPECT_STREQ(implName(traced.winner), GetParam().winner);
}

TEST_P(NamedKeySearchTest, UntracedSearchVisitsOnlyTheKeysEntriesAndLeavesNoRecord) {
    const Searched untraced = search(false);
    const std::set<VekEntry*>& visited = untraced.query->getVisited();
    // For zmk_none this is 0 and the loop below has nothing to check.
    EXPECT_EQ(visited.size(), GetParam().sameKey);
    for (VekEntry* entry : visited) {
        EXPECT_STREQ(entry->getKey(), GetParam().key);
    }
    EXPECT_EQ(entriesWithRecordFor(untraced.query.get()), 0U);
}

TEST_P(NamedKeySearchTest, TracedSearchWalksEveryNamedEntryAndRecordsEach) {
    const Searched traced = search(true);
    // For zmk_a the untraced search visits 2 entries and this one all 6 named rows. For zmk_none
    // it visits the same 6, although none can win.
    EXPECT_EQ(traced.query->getVisited(), std::set<VekEntry*>(m_named.begin(), m_named.end()));
    // Every tried entry holds the query's record; the intrinsic entries were
    // not tried.
    EXPECT_EQ(entriesWithRecordFor(traced.query.get()), m_named.size());
}

// For zmk_b the entry at 100 is displaced by b_lower at 90; b_tie has 90 as well but comes later,
// so b_lower stays.
INSTANTIATE_TEST_SUITE_P(Keys, NamedKeySearchTest,
                         ::testing::Values(NamedKeyCase{"zmk_a", "a_lower", 2},
                                           NamedKeyCase{"zmk_b", "b_lower", 3},
                                           NamedKeyCase{"zmk_c", "c_only", 1},
                                           NamedKeyCase{"zmk_none", "(none)", 0}));

TEST_F(VekTableSearchTest, IntrinsicKeyWinsTheSameWithAndWithoutTracing) {
    // A local object, gone before the fixture's teardown counts the live peers.
    VekControl control;
    VekEntry* first = m_table->registerCFunctionEntry(100, 1, "exp", "double", "exp_first",
                                                      "double", "h.h", nullptr, nullptr);
    m_table->registerCFunctionEntry(100, 1, "zmk_a", "double", "a", "double", "h.h", nullptr,
                                    nullptr);
    VekEntry* lower = m_table->registerCFunctionEntry(50, 1, "exp", "double", "exp_lower", "double",
                                                      "h.h", nullptr, nullptr);
    m_opts.intBits = 32;
    for (bool trace : {false, true}) {
        PeerRef<VekEntry> query =
            PeerRef<VekEntry>::adopt(control.createQueryFcnEntry("exp", "double"));
        m_opts.trace = trace;
        EXPECT_EQ(m_table->findMatch(query.get(), m_opts, true, nullptr), lower) << trace;
        // Unlike a search for a named key, tracing does not widen this one: the zmk_a entry stays
        // unvisited in both rounds.
        EXPECT_EQ(query->getVisited(), (std::set<VekEntry*>{first, lower})) << trace;
    }
}

} // namespace
