// The road of a function call through the control: a library of two tables
// that the host lists and loads, call sites of the host's IR asking for
// their replacements, and what the host reads back for the build and the
// miss report.
#include "base/vekcontroltestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/moxmissinfocos.h"
#include "bindings/vekentrycos.h"

#include <hesk/vector.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekTraceManager;

class VekControlRoadTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_savedTracing = ZMK_CORE::isMissTracingOn();
        // The first table is a script, the second a data file; the library
        // lists them in this order.
        host.addFile("RoadLib", "roadA", [this] {
            return HostLibrary::tableValue([this](VekTable& table) {
                sinA = addFunction(table, "sin", "double", "sinA", "a.h", 100);
                cosSlow = addFunction(table, "cos", "double", "cosA", "a.h", 100);
                cosFast = addFunction(table, "cos", "double", "cosA_fast", "a_fast.h", 90);
                expFirst = addFunction(table, "exp", "double", "expA", "a.h", 50);
                expSecond = addFunction(table, "exp", "double", "expA2", "a2.h", 50);
            });
        });
        host.addFile("RoadLib", "roadB.mat", [this] {
            return HostLibrary::tableValue([this](VekTable& table) {
                sinB = addFunction(table, "sin", "double", "sinB", "b.h", 10);
                tanB = addFunction(table, "tan", "double", "tanB", "b.h", 100);
            });
        });
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(m_savedTracing);
        ControlTest::TearDown();
    }

    // What the host does before the passes run.
    void prepareBuild() {
        ASSERT_TRUE(control->loadLibrary("RoadLib"));
        setWidths(*control, 8, 16, 32, 64, 64);
        control->resetUsageCounts();
        control->validateLibrary();
    }

    // What a facade does at one call site of a function of one double input.
    VekEntry* replace(const char* name, const char* tvid, PeerRef<VekEntry>* queryOut = nullptr) {
        CG::CallExpr* site = ir.call(name, ir.real, tvid);
        PeerRef<VekEntry> q = PeerRef<VekEntry>::adopt(control->createVekFcnEntry(
            CG::VekFacade::Intrinsic::fromString(name), name, ir.typeList({ir.real}),
            ir.typeList({ir.real}), nullptr, site));
        EXPECT_TRUE(q);
        VekEntry* answer = control->getImplementation(q.get(), kCounted);
        if (queryOut != nullptr) {
            *queryOut = q;
        }
        return answer;
    }

    HostLibrary host;
    CallSites ir;
    VekEntry* sinA = nullptr;
    VekEntry* cosSlow = nullptr;
    VekEntry* cosFast = nullptr;
    VekEntry* expFirst = nullptr;
    VekEntry* expSecond = nullptr;
    VekEntry* sinB = nullptr;
    VekEntry* tanB = nullptr;
    bool m_savedTracing = false;
};

TEST_F(VekControlRoadTest, TheLibraryIsLoadedThroughTheHost) {
    prepareBuild();
    EXPECT_STREQ(control->getLoadedLibrary(), "RoadLib");
    const std::vector<VekTable*> tables = impl().getVekTables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_STREQ(tables[0]->getName(), "roadA");
    EXPECT_STREQ(tables[0]->getFullName(), "/tables/roadA");
    EXPECT_EQ(tables[0]->getDatenum(), 738000);
    EXPECT_STREQ(tables[1]->getName(), "roadB.mat");
    // Entries get their table's name in front of their uid.
    EXPECT_EQ(sinA->getUid(), "roadA:0");
    EXPECT_EQ(tanB->getUid(), "roadB.mat:1");
    EXPECT_TRUE(control->keyNameIsRegistered("tan"));
    EXPECT_EQ(host.currentFolder, "/work");
}

TEST_F(VekControlRoadTest, QueriesAreAnsweredFromTheTablesThenFromTheHitIndex) {
    prepareBuild();
    PeerRef<VekEntry> first;
    PeerRef<VekEntry> second;
    // The first table that has an entry answers, whatever the second's
    // priorities.
    EXPECT_EQ(replace("sin", "model/Sine", &first), sinA);
    EXPECT_EQ(replace("sin", "model/Sine1", &second), sinA);
    // One query object for both call sites, answered the second time from
    // the index.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(impl().getHitIndexEntries(first.get()), std::vector<VekEntry*>{sinA});
    EXPECT_EQ(sinA->getUsageCount(), 2);
    EXPECT_EQ(sinB->getUsageCount(), 0);
    // The entry carries the latest call site.
    EXPECT_EQ(sinA->getCGExpr(), second->getCGExpr());
}

TEST_F(VekControlRoadTest, WithinATableAStrictlyLowerPriorityWinsAndTheFirstWinsTies) {
    prepareBuild();
    EXPECT_EQ(replace("cos", "model/Cos"), cosFast);
    EXPECT_EQ(replace("exp", "model/Exp"), expFirst);
    // Not in the first table: the second answers.
    EXPECT_EQ(replace("tan", "model/Tan"), tanB);
    EXPECT_EQ(cosSlow->getUsageCount(), 0);
    EXPECT_EQ(expSecond->getUsageCount(), 0);
}

TEST_F(VekControlRoadTest, MissesAreAnsweredFromTheMissSet) {
    prepareBuild();
    PeerRef<VekEntry> first;
    PeerRef<VekEntry> second;
    EXPECT_EQ(replace("log", "model/Log", &first), nullptr);
    EXPECT_EQ(replace("log", "model/Log1", &second), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_TRUE(impl().isInMissSet(first.get()));
    EXPECT_TRUE(impl().getMissCache()->contains(first.get()));
    EXPECT_EQ(impl().getMissCache()->getNumEntries(), 1u);
    EXPECT_EQ(first->getUsageCount(), 2);
}

TEST_F(VekControlRoadTest, UsageCountsAndTheUsedHeaders) {
    prepareBuild();
    control->addAdditionalHeaderFile("a.h");
    control->addAdditionalHeaderFile("rtwtypes.h");
    replace("sin", "model/Sine");
    replace("sin", "model/Sine1");
    replace("exp", "model/Exp");
    replace("tan", "model/Tan");
    replace("log", "model/Log");
    EXPECT_EQ(sinA->getUsageCount(), 2);
    EXPECT_EQ(expFirst->getUsageCount(), 1);
    EXPECT_EQ(tanB->getUsageCount(), 1);
    EXPECT_EQ(cosFast->getUsageCount(), 0);
    // "a.h" is needed by two used entries and added by the host: once.
    EXPECT_EQ(listOf(*control, &VekControl::getUsedHeaders),
              (std::vector<std::string>{"a.h", "b.h", "rtwtypes.h"}));

    Vector used;
    control->getUsedEntries(&used);
    EXPECT_EQ(used.size(), 3u);
}

TEST_F(VekControlRoadTest, WhileTracingAMissOfAnUnregisteredKeyRecordsNoMatchForKey) {
    control->trace(true);
    prepareBuild();
    ASSERT_TRUE(ZMK_CORE::isMissTracingOn());
    PeerRef<VekEntry> q;
    EXPECT_EQ(replace("log", "model/Log", &q), nullptr);
    replace("log", "model/Log1");

    // The trace result of the query's own records, as the host reads it.
    std::unique_ptr<qvArray, void (*)(qvArray*)> report(q->traceManager()->getMissSourceLocations(),
                                                        &qvDestroyArray);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isCell());
    ASSERT_EQ(report->numel(), 1u);
    EXPECT_EQ(report->rows(), 1u);
    const qvArray& record = report->cellAt(0);
    ASSERT_TRUE(record.isStruct());
    EXPECT_EQ(record.fieldNames(),
              (std::vector<std::string>{"CSOID", "MissInfos", "TVIDs", "CSO"}));
    const qvArray* infos = record.field(0, "MissInfos");
    ASSERT_NE(infos, nullptr);
    ASSERT_EQ(infos->numel(), 1u);
    MoxMissInfo* reason =
        ZMK_CORE::MoxMissInfoCOS::findBoundObject(ivra::omGetArrayElement(&infos->cellAt(0), 0));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->getID(), MoxMissInfo::NoMatchForKey);
    const qvArray* tvids = record.field(0, "TVIDs");
    ASSERT_NE(tvids, nullptr);
    ASSERT_EQ(tvids->numel(), 2u);
    EXPECT_EQ(tvids->cellAt(0).toString(), "model/Log");
    EXPECT_EQ(tvids->cellAt(1).toString(), "model/Log1");
    EXPECT_EQ(ivra::omGetArrayElement(record.field(0, "CSO"), 0), q->getCOSI());
}

TEST_F(VekControlRoadTest, WhileTracingAMissOfARegisteredKeyLeavesTheEntriesReasons) {
    control->trace(true);
    prepareBuild();
    CG::CallExpr* site = ir.call("sin", ir.single, "model/SineSingle");
    PeerRef<VekEntry> q = PeerRef<VekEntry>::adopt(control->createVekFcnEntry(
        CG::VekFacade::Intrinsic::fromString("sin"), "sin", ir.typeList({ir.single}),
        ir.typeList({ir.single}), nullptr, site));
    EXPECT_EQ(control->getImplementation(q.get(), kCounted), nullptr);
    const VekTraceManager::CsoMissMapElement* own = q->traceManager()->findMissRecord(q.get());
    EXPECT_TRUE(own == nullptr || own->missInfos->empty());
    // Both tables' sine entries were tried and say why.
    for (VekEntry* tried : {sinA, sinB}) {
        const VekTraceManager::CsoMissMapElement* record =
            tried->traceManager()->findMissRecord(q.get());
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->missInfos->empty());
        EXPECT_EQ(record->TVIDs->count(tvsvString("model/SineSingle")), 1u);
    }
    std::unique_ptr<qvArray, void (*)(qvArray*)> report(
        sinA->traceManager()->getMissSourceLocations(), &qvDestroyArray);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->numel(), 1u);
}

TEST_F(VekControlRoadTest, WithoutTracingNoMissRecordIsKept) {
    prepareBuild();
    PeerRef<VekEntry> q;
    EXPECT_EQ(replace("log", "model/Log", &q), nullptr);
    EXPECT_EQ(q->traceManager()->getNumMissRecords(), 0u);
}

TEST_F(VekControlRoadTest, TheNextBuildStartsFromTheTablesAgain) {
    prepareBuild();
    PeerRef<VekEntry> before;
    replace("sin", "model/Sine", &before);
    control->addAdditionalHeaderFile("extra.h");
    control->resetUsageCounts();
    control->validateLibrary();
    EXPECT_EQ(sinA->getUsageCount(), 0);
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
    PeerRef<VekEntry> after;
    EXPECT_EQ(replace("sin", "model/Sine", &after), sinA);
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(sinA->getUsageCount(), 1);
    EXPECT_EQ(listOf(*control, &VekControl::getUsedHeaders), std::vector<std::string>{"a.h"});
}

TEST_F(VekControlRoadTest, ACopyOfTheLoadedControlAnswersWithItsOwnTables) {
    prepareBuild();
    replace("sin", "model/Sine");
    std::unique_ptr<VekControl> copy(control->getCopy());
    EXPECT_STREQ(copy->getLoadedLibrary(), "RoadLib");
    PeerRef<VekEntry> q = PeerRef<VekEntry>::adopt(copy->createQueryFcnEntry("sin", "double"));
    VekEntry* answer = copy->getImplementation(q.get(), kCounted);
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(answer, sinA);
    EXPECT_EQ(answer->getUid(), sinA->getUid());
    EXPECT_TRUE(copy->impl()->getVekTables()[0]->contains(answer));
    EXPECT_EQ(sinA->getUsageCount(), 1);
}

} // namespace
