/*
 * Tests how VekTraceManager keeps the reasons why queries missed an entry and the places where
 * calls hit it. A miss record is keyed by the query's address and holds a list of reasons and the
 * location texts of its call sites; hits are a set of such texts. Tests create records through
 * getMissList, add places with updateMissSourceLocation, and read them back directly or through
 * the arrays built for scripting. Records are also counted across all managers, which limits new
 * ones, so the fixture checks that count after each test. The last tests reach the managers
 * through VekEntry.
 */
#include "base/vekcontrol.h"
#include "base/vektracemanager.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissarginfo.h"
#include "base/moxmissinfo.h"
#include "base/vekcustomization.h"
#include "base/vekentryinfo.h"
#include "base/vekmisstracing.h"
#include "platform/ondo/irfixture.h"
#include <ondo_vek/base/peerref.h>

#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo/assert.h>
#include <ondo/sourcelocation.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/exception.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZMK_CORE::MoxMissAlgoInfo;
using ZMK_CORE::MoxMissArgInfo;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;
template <class T> using Ref = ZMK_CORE::PeerRef<T>;

// Lets a unique_ptr own host arrays, including the reports, which the caller has to destroy. A
// unique_ptr does not call its deleter for null, so an empty report needs no special care.
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// Gives the identifier of the scripting exception that the statement raises, or an empty text if
// it raises none. An exception of another type passes through.
std::string raisedIdentifier(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        return e.identifier();
    }
    return "";
}

// Keeps the order in which the record stores its locations, so tests can compare the result with a
// vector. The record must not be null.
std::vector<std::string> tvidsOf(const VekTraceManager::CsoMissMapElement* record) {
    std::vector<std::string> texts;
    for (const tvsvString& tvid : *record->TVIDs) {
        texts.push_back(tvid.toUTF8());
    }
    return texts;
}

// Stands for a query entry that a record is keyed by and never reads.
VekEntry* fakeQuery(std::size_t n) {
    // Gives 64 for n = 0, 128 for 1 and so on: never null, different for each n in use, and
    // aligned. Nothing may dereference the result.
    return reinterpret_cast<VekEntry*>(static_cast<std::uintptr_t>((n + 1) * 64));
}

// IR call sites with source locations, and a check that every scripting
// instance a test made is gone at its end.
class TraceManagerTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        IrTest::SetUp();
        // Both counts serve as baselines, so objects that were alive before the test do not
        // matter.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_records = VekTraceManager::liveMissRecordCount();
        sinFcn = libraryFcn("sin", 1, real);
    }
    void TearDown() override {
        // Done without looking at the earlier state, so no test can leave tracing on for the next.
        ZMK_CORE::setMissTracing(false);
        // Handles local to a test body are already destroyed here, so a surplus means that
        // something else still holds a record.
        EXPECT_EQ(VekTraceManager::liveMissRecordCount(), m_records) << "miss records outlived";
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        IrTest::TearDown();
    }

    // sin(x), located at `tvid` (none for an empty text).
    CG::CallExpr* callAt(const std::string& tvid) {
        CG::CallExpr* site = call(sinFcn, {nodes->varExpr(x)});
        if (!tvid.empty()) {
            // The tag belongs to the new expression and lives as long as it does.
            site->addTag(std::make_unique<CG::TagSourceLocation>(tvid));
        }
        return site;
    }

    Ref<VekEntry> newEntry() {
        // All these entries have the same key and priority. Records still keep them apart, because
        // they go by the entry's address.
        return Ref<VekEntry>::adopt(new VekEntry(100, "myfcn", nullptr, nullptr));
    }

    CG::Fcn* sinFcn = nullptr;

private:
    long m_instances = 0;
    std::size_t m_records = 0;
};

TEST_F(TraceManagerTest, OneRecordPerQueryCollectsTheCallSitesThatShareIt) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    auto query = newEntry();
    CG::CallExpr* first = callAt("<S1>/Sin");
    CG::CallExpr* second = callAt("<S2>/Sin");
    VekTraceManager::MissList* list = manager->getMissList(query.get(), first);
    ASSERT_NE(list, nullptr);
    // The second call finds the query's record and returns its list, but does not add the new call
    // site; the location check below still sees only the first.
    EXPECT_EQ(manager->getMissList(query.get(), second), list);
    const VekTraceManager::CsoMissMapElement* record = manager->findMissRecord(query.get());
    ASSERT_NE(record, nullptr);
    // Despite its name, callSite holds the query entry and not a call expression.
    EXPECT_EQ(record->callSite, query.get());
    EXPECT_EQ(tvidsOf(record), std::vector<std::string>{"<S1>/Sin"});
    manager->updateMissSourceLocation(query.get(), second);
    EXPECT_EQ(tvidsOf(record), (std::vector<std::string>{"<S1>/Sin", "<S2>/Sin"}));
    // Another query has no record to update.
    auto other = newEntry();
    // Updating adds a place to an existing record and does not create one, so a query that has not
    // been recorded stays without.
    manager->updateMissSourceLocation(other.get(), second);
    EXPECT_EQ(manager->findMissRecord(other.get()), nullptr);
}

TEST_F(TraceManagerTest, NodesWithoutLocationAreUnknown) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    auto query = newEntry();
    CG::CallExpr* site = callAt("");
    ASSERT_NE(manager->getMissList(query.get(), site), nullptr);
    EXPECT_EQ(tvidsOf(manager->findMissRecord(query.get())), std::vector<std::string>{"Unknown"});
    manager->recordHitSourceLocation(site);
    manager->recordHitSourceLocation(static_cast<const CG::Node*>(nullptr));
    // The call without a location and the null node both give "Unknown", and the set keeps that
    // text once.
    EXPECT_EQ(manager->getHitLocations(), std::set<std::string>{"Unknown"});
    auto unplaced = newEntry();
    ASSERT_NE(manager->getMissList(unplaced.get(), static_cast<const CG::Node*>(nullptr)), nullptr);
    EXPECT_EQ(tvidsOf(manager->findMissRecord(unplaced.get())),
              std::vector<std::string>{"Unknown"});
}

TEST_F(TraceManagerTest, RemovingAHitRemovesOnlyThatCallsLocation) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    CG::CallExpr* first = callAt("<S1>/Sin");
    CG::CallExpr* second = callAt("<S2>/Sin");
    manager->recordHitSourceLocation(first);
    manager->recordHitSourceLocation(second);
    manager->removeHitSourceLocation(first);
    EXPECT_EQ(manager->getHitLocations(), std::set<std::string>{"<S2>/Sin"});

    // Turns a failed assertion into an exception within this scope, so that the test can inspect
    // it.
    CG::ScopedThrowingAssertionHandler handler;
    try {
        // A variable expression is a node but not a call. Recording a hit accepts even a null
        // node, whereas removing one insists on a call expression.
        manager->removeHitSourceLocation(nodes->varExpr(x));
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/vektracemanager");
        // The asserted expression is compared as text, so rewording the assertion means changing
        // this line as well.
        EXPECT_EQ(failure.expression(), "aCallExpr != 0 && CG::CallExpr::isa(aCallExpr)");
    }
}

TEST_F(TraceManagerTest, NewRecordsStopAtTheCapAndResume) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    // Subtracts the records that are already alive, so the loop ends exactly at the cap whatever
    // ran before.
    std::size_t const room = ZMK_CORE::kMaxLiveMissRecords - VekTraceManager::liveMissRecordCount();
    for (std::size_t i = 0; i < room; ++i) {
        ASSERT_NE(manager->getMissListByTVID(fakeQuery(i), tvsvString("t")), nullptr);
    }
    EXPECT_EQ(VekTraceManager::liveMissRecordCount(), ZMK_CORE::kMaxLiveMissRecords);
    auto query = newEntry();
    // A new query gets null once the cap is reached, so callers have to check the list before
    // adding to it.
    EXPECT_EQ(manager->getMissList(query.get(), callAt("<S1>/Sin")), nullptr);
    // An existing record still hands out its list.
    EXPECT_NE(manager->getMissListByTVID(fakeQuery(0), tvsvString("t")), nullptr);
    {
        // Copies count beyond the cap.
        VekTraceManager copy(*manager);
        // The originals fill the cap and the copy adds room more. With no other records alive,
        // room equals the cap and the total is twice the cap.
        EXPECT_EQ(VekTraceManager::liveMissRecordCount(), ZMK_CORE::kMaxLiveMissRecords + room);
        EXPECT_EQ(copy.getNumMissRecords(), room);
        // Drops the room originals, which brings the total from cap plus room back to the cap
        // itself. That still blocks new records.
        manager->reset();
        // The copies still hold the process at its cap.
        EXPECT_EQ(manager->getMissList(query.get(), nullptr), nullptr);
    }
    // The copy went out of scope with its records, so the total is below the cap again and a new
    // record is possible.
    EXPECT_NE(manager->getMissList(query.get(), nullptr), nullptr);
}

TEST_F(TraceManagerTest, CopiesCloneEveryReason) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    auto query = newEntry();
    manager->addHitSourceLocation("<S9>");
    VekTraceManager::MissList* list = manager->getMissList(query.get(), callAt("<S1>/Sin"));
    // The list takes over the new reason; the test does not free it, and the fixture's instance
    // count would show one left behind.
    list->push_back(new MoxMissInfo(MoxMissInfo::NotSuitableForHardware));
    auto copy = Ref<VekTraceManager>::adopt(new VekTraceManager(*manager));
    const VekTraceManager::CsoMissMapElement* record = copy->findMissRecord(query.get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->missInfos->size(), 1u);
    // Different objects with the same ID: each manager owns its reasons, so one can go without
    // harming the other.
    EXPECT_NE(record->missInfos->front(), list->front());
    EXPECT_EQ(record->missInfos->front()->getID(), MoxMissInfo::NotSuitableForHardware);
    EXPECT_EQ(tvidsOf(record), std::vector<std::string>{"<S1>/Sin"});
    EXPECT_EQ(copy->getHitLocations(), std::set<std::string>{"<S9>"});
}

TEST_F(TraceManagerTest, MissReportListsFewerReasonsFirstThenMoreCallSites) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    // Keeps the queries alive until the end, since the records are keyed by them and the report
    // gives out their scripting objects.
    std::vector<Ref<VekEntry>> queries;
    for (int i = 0; i < 4; ++i) {
        queries.push_back(newEntry());
    }
    // The first text creates the record, so tvids must not be empty. The loop then adds the places
    // through call expressions.
    auto fill = [&](VekEntry* query, int reasons, std::vector<std::string> tvids) {
        VekTraceManager::MissList* list =
            manager->getMissListByTVID(query, tvsvString(tvids.front()));
        for (int r = 0; r < reasons; ++r) {
            list->push_back(new MoxMissInfo(MoxMissInfo::Custom));
        }
        for (const std::string& tvid : tvids) {
            manager->updateMissSourceLocation(query, callAt(tvid));
        }
    };
    fill(queries[0].get(), 3, {"<A>"});
    fill(queries[1].get(), 2, {"<B>"});
    fill(queries[2].get(), 2, {"<C1>", "<C2>"});
    fill(queries[3].get(), 0, {"<D>"}); // a record without reasons is left out

    HostValue report(manager->getMissSourceLocations());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isCell());
    // Four records were filled, but the one without reasons does not appear.
    ASSERT_EQ(report->numel(), 3u);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < report->numel(); ++i) {
        const qvArray& entry = report->cellAt(i);
        // Compared as a vector, so the order of the fields is fixed as well as their names.
        EXPECT_EQ(entry.fieldNames(),
                  (std::vector<std::string>{"CSOID", "MissInfos", "TVIDs", "CSO"}));
        const qvArray* tvids = entry.field(0, "TVIDs");
        std::string first;
        tvids->cellAt(0).tryGetText(first);
        order.push_back(first + "/" + std::to_string(entry.field(0, "MissInfos")->numel()));
    }
    // C and B have 2 reasons each and come before A with 3. C has two call sites against one for
    // B, which puts it first although it was recorded later.
    EXPECT_EQ(order, (std::vector<std::string>{"<C1>/2", "<B>/2", "<A>/3"}));
    // The last row is the query with three reasons, the first one recorded; its CSO field leads
    // back to the query's own scripting object.
    EXPECT_EQ(ivra::omGetArrayElement(report->cellAt(2).field(0, "CSO"), 0), queries[0]->getCOSI());
}

TEST_F(TraceManagerTest, ReasonsAreReportedByKindThenByMissID) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    auto query = newEntry();
    VekTraceManager::MissList* list = manager->getMissList(query.get(), nullptr);
    // Added in an order that differs from the expected one, so a report that merely kept the order
    // of insertion would fail.
    list->push_back(new MoxMissInfo(MoxMissInfo::NotSuitableForHardware));
    list->push_back(new MoxMissAlgoInfo(MoxMissInfo::WrongNumConcepArgs, "N", "1", "2"));
    list->push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedIOtype, "u1", "a", "b"));
    list->push_back(new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty, "A", "1", "2"));
    HostValue report(manager->getMissSourceLocations());
    ASSERT_NE(report, nullptr);
    const qvArray* reasons = report->cellAt(0).field(0, "MissInfos");
    ASSERT_EQ(reasons->numel(), 4u);
    std::vector<ivra::COSInterface*> order;
    for (std::size_t i = 0; i < 4; ++i) {
        order.push_back(ivra::omGetArrayElement(&reasons->cellAt(i), 0));
    }
    // Argument reasons come first, then algorithm reasons, then the plain one; the two algorithm
    // reasons are ordered by ID. The indices are read after the report was made, so this also
    // shows that the list keeps its own order.
    EXPECT_EQ(order,
              (std::vector<ivra::COSInterface*>{(*list)[2]->getCOSI(), (*list)[3]->getCOSI(),
                                                (*list)[1]->getCOSI(), (*list)[0]->getCOSI()}));
}

TEST_F(TraceManagerTest, EmptyReportIsNull) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    // Without records the result is null and not an empty cell, and the same goes for hits, so
    // callers must test for null first.
    EXPECT_EQ(manager->getMissSourceLocations(), nullptr);
    EXPECT_EQ(manager->getHitSourceLocations(), nullptr);
}

TEST_F(TraceManagerTest, HitLocationsPropertyTakesCellsOfTexts) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    // The empty cell in the middle is skipped without an error, so two texts remain.
    HostValue texts(qvCreateArray(
        qvArray::cellColumn({qvArray::string("<S2>"), qvArray(), qvArray::string("<S1>")})));
    manager->setHitSourceLocations(texts.get());
    EXPECT_EQ(manager->getHitLocations(), (std::set<std::string>{"<S1>", "<S2>"}));
    HostValue back(manager->getHitSourceLocations());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rows(), 2u);
    EXPECT_EQ(back->cols(), 1u);

    HostValue number(qvCreateDoubleScalar(3));
    EXPECT_EQ(raisedIdentifier([&] { manager->setHitSourceLocations(number.get()); }),
              "Ferrovane:vek:hitCacheCellExpected");
    // A value that is not a cell is refused before anything changes, so the two earlier locations
    // are still there.
    EXPECT_EQ(manager->getHitLocations().size(), 2u);
    HostValue mixed(
        qvCreateArray(qvArray::cellColumn({qvArray::string("<S3>"), qvArray::doubleScalar(1)})));
    EXPECT_EQ(raisedIdentifier([&] { manager->setHitSourceLocations(mixed.get()); }),
              "Ferrovane:vek:hitCacheCellExpected");
    // Here the error comes while the cells are being read: the old locations are gone and the text
    // ahead of the number has been stored.
    EXPECT_EQ(manager->getHitLocations(), std::set<std::string>{"<S3>"});
    // Null clears the set.
    manager->setHitSourceLocations(nullptr);
    EXPECT_TRUE(manager->getHitLocations().empty());
}

TEST_F(TraceManagerTest, MissLocationsPropertyOnlyClears) {
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    auto query = newEntry();
    manager->getMissList(query.get(), nullptr)->push_back(new MoxMissInfo(MoxMissInfo::Custom));
    HostValue value(qvCreateDoubleScalar(1));
    // A value that is not empty is ignored without an error and the record stays.
    manager->setMissSourceLocations(value.get());
    EXPECT_EQ(manager->getNumMissRecords(), 1u);
    HostValue empty(qvCreateDoubleMatrix(0, 0));
    // Assigning an empty array is what clears the records.
    manager->setMissSourceLocations(empty.get());
    EXPECT_EQ(manager->getNumMissRecords(), 0u);
}

// --- Through entries ----------------------------------------------------------------

TEST_F(TraceManagerTest, UpdateMissTracesReachesEveryVisitedEntryButTheSkippedOne) {
    auto first = newEntry();
    auto second = newEntry();
    auto query = newEntry();
    query->setCGExpr(callAt("<S1>/Sin"));
    // Both entries start with a record for the query at the first place; updating alone would not
    // create one.
    ASSERT_NE(first->traceManager()->getMissList(query.get(), query->getCGExpr()), nullptr);
    ASSERT_NE(second->traceManager()->getMissList(query.get(), query->getCGExpr()), nullptr);
    query->visited(first.get());
    query->visited(second.get());
    // The update uses the call site that the query has at that moment, so the new expression has
    // to be set first.
    query->setCGExpr(callAt("<S2>/Sin"));
    // Walks the entries in the query's visited set and adds the second place to their records. The
    // entry passed in is left out and keeps only the first place.
    query->updateMissTraces(second.get());
    EXPECT_EQ(tvidsOf(first->traceManager()->findMissRecord(query.get())),
              (std::vector<std::string>{"<S1>/Sin", "<S2>/Sin"}));
    EXPECT_EQ(tvidsOf(second->traceManager()->findMissRecord(query.get())),
              std::vector<std::string>{"<S1>/Sin"});
}

TEST_F(TraceManagerTest, MatchingRecordsUnderTheQuerysCallSite) {
    // A single entry in the part that an entry of a table plays, not a VekTable.
    auto table = newEntry();
    auto query = Ref<VekEntry>::adopt(new VekEntry(100, "otherfcn", nullptr, nullptr));
    query->setCGExpr(callAt("<S7>/Fcn"));
    ZMK_CORE::VekControl::Options_tag opts;
    opts.trace = true;
    // Keys differ: no match and no reason, but the record exists.
    EXPECT_EQ(table->match(query.get(), opts), nullptr);
    const VekTraceManager::CsoMissMapElement* record =
        table->traceManager()->findMissRecord(query.get());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->missInfos->empty());
    EXPECT_EQ(tvidsOf(record), std::vector<std::string>{"<S7>/Fcn"});
}

TEST_F(TraceManagerTest, EntryInformationLearnsTheQuerysCallSite) {
    auto table = Ref<VekEntry>::adopt(new VekEntry(100, "sin", nullptr, nullptr));
    auto query = Ref<VekEntry>::adopt(new VekEntry(100, "sin", nullptr, nullptr));
    CG::CallExpr* site = callAt("<S1>/Sin");
    query->setCGExpr(site);
    // Besides answering, this call stores the query's call site in the query's entry information,
    // which the next line reads.
    EXPECT_TRUE(table->isMatchEntryInfo(query.get()));
    EXPECT_EQ(query->getEntryInfo()->getCSO(), site);
}

TEST_F(TraceManagerTest, EntryHitsUseTheCallSiteExpression) {
    auto entry = newEntry();
    entry->recordHitSourceLocation(); // no expression: nothing
    EXPECT_TRUE(entry->traceManager()->getHitLocations().empty());
    CG::CallExpr* site = callAt("<S3>/Sin");
    // Recording takes the place from the entry's own expression, so that must be set before;
    // removing takes the call site as an argument.
    entry->setCGExpr(site);
    entry->recordHitSourceLocation();
    EXPECT_EQ(entry->traceManager()->getHitLocations(), std::set<std::string>{"<S3>/Sin"});
    entry->removeHitSourceLocation(site);
    EXPECT_TRUE(entry->traceManager()->getHitLocations().empty());
}

// The multi-output check runs only for call sites whose result is used.
bool gMultiOutputAnswer = true;

TEST_F(TraceManagerTest, UnusableOutputsFailTheInstanceCheckExceptForCustomizations) {
    VekEntry::CallSiteChecks checks;
    // Captures nothing and reads the flag when it is called, so the test can change the answer
    // after installing the check.
    checks.multiOutputCompatible = [](VekEntry*, VekEntry*) { return gMultiOutputAnswer; };
    // Installs the new checks and returns the earlier ones, which are put back at the end because
    // the setting is shared by all entries.
    VekEntry::CallSiteChecks const saved = VekEntry::setCallSiteChecks(checks);
    gMultiOutputAnswer = false;
    ZMK_CORE::ScopedMissTracing const tracing(true);
    ZMK_CORE::VekControl::Options_tag const opts;

    auto table = newEntry();
    auto query = newEntry();
    CG::CallExpr* unused = callAt("<S1>/Sin");
    query->setCGExpr(unused);
    // Nothing uses this call's result, so the check is not consulted and its answer of false has
    // no effect.
    EXPECT_TRUE(table->instanceSpecificMatch(query.get(), opts, nullptr)) << "no out data";

    CG::CallExpr* used = callAt("<S2>/Sin");
    // Assigning the call to y gives it a used result, which is what brings the multi-output check
    // into play.
    appendAssign(y, used);
    query->setCGExpr(used);
    EXPECT_FALSE(table->instanceSpecificMatch(query.get(), opts, nullptr));
    const VekTraceManager::CsoMissMapElement* record =
        table->traceManager()->findMissRecord(query.get());
    ASSERT_NE(record, nullptr);
    // Tracing is on in this scope, so the failed check leaves its reason, and only that one, under
    // the query.
    ASSERT_EQ(record->missInfos->size(), 1u);
    EXPECT_EQ(record->missInfos->front()->getID(), MoxMissInfo::InstanceSpecificCannotRemapOutput);

    auto customization = Ref<ZMK_CORE::VekCustomization>::adopt(new ZMK_CORE::VekCustomization());
    // Same query and the check still answers false, yet a customization passes.
    EXPECT_TRUE(customization->instanceSpecificMatch(query.get(), opts, nullptr));
    gMultiOutputAnswer = true;
    // The same entry and query pass once the check agrees; the reason recorded earlier does not
    // stand in the way.
    EXPECT_TRUE(table->instanceSpecificMatch(query.get(), opts, nullptr));
    VekEntry::setCallSiteChecks(saved);
}

} // namespace
