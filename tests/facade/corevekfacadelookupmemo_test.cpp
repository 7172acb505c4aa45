#include "facade/corevekfacade.h"

#include "base/vekcontroltestsupport.h"
#include "base/vektracemanager.h"

#include <ondo_vek/base/implementation.h>

#include <ondo/expr.h>
#include <ondo/vekcontrolhost.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace control_test;
using CG::CoreVekFacade;

// The pass's lookup of a call: the name first, then the call with what the
// facade answered of it; null for a name that is not replaceable.
VekEntry* lookUpByName(CoreVekFacade& facade, CG::CallExpr* call, VekEntry** query) {
    const CG::CoreVekFacadeLookupMemo::Name* known =
        facade.replaceableName(call->calleeFcnOrNull()->name());
    return known != nullptr
               ? facade.doVekLookup(call, call->calleeFcnOrNull(), *known, false, kCounted, query)
               : nullptr;
}

// The same by the callee itself, the way the lowering asks.
VekEntry* lookUpByCallee(CoreVekFacade& facade, CG::CallExpr* call, VekEntry** query) {
    CG::Fcn* callee = call->calleeFcnOrNull();
    const CG::CoreVekFacadeLookupMemo::Name* known = facade.replaceableName(*callee);
    return known != nullptr ? facade.doVekLookup(call, callee, *known, false, kCounted, query)
                            : nullptr;
}

// A control with sin(double) -> my_sin and cos(single) -> my_cosf; calls of
// sin hit, calls of cos(double) miss.
class LookupMemoTest : public HostedControlTest {
protected:
    void SetUp() override {
        HostedControlTest::SetUp();
        sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
        cosine = addFunction(*m_table, "cos", "single", "my_cosf", "my_cosf.h");
        install();
    }

    VekEntry* sine = nullptr;
    VekEntry* cosine = nullptr;
};

TEST_F(LookupMemoTest, ARepeatedLookupGivesTheCallSiteCachesQuery) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* first = nullptr;
    VekEntry* again = nullptr;
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted, &first), sine);
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted, &again), sine);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getCGExpr(), call);
    EXPECT_EQ(sine->getUsageCount(), 2);
}

// The tables change under a loaded control without telling it: the memo's
// registration of a name follows them.
TEST_F(LookupMemoTest, AKeyAddedToOrDroppedFromALoadedTableIsSeenByTheNextLookup) {
    CG::CallExpr* call = sites.call("tan", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    ASSERT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
    EXPECT_FALSE(facade.keyIsReplaceable("tan"));

    VekEntry* tangent = addFunction(*m_table, "tan", "double", "my_tan", "my_tan.h");
    EXPECT_TRUE(facade.keyIsReplaceable("tan"));
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), tangent);

    m_table->setUseInAccelOnly(true);
    EXPECT_FALSE(facade.keyIsReplaceable("tan"));
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
    m_table->setCurrentModeIsAccel(true);
    EXPECT_TRUE(facade.keyIsReplaceable("tan"));
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), tangent);
}

TEST_F(LookupMemoTest, ATableChangeBetweenTwoLookupsGivesTheNewAnswer) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    ASSERT_EQ(facade.doVekLookup(call, false, kCounted), sine);

    control->clearVekTable("T");
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);

    PeerRef<VekTable> other = makeTable("U");
    VekEntry* replacement = addFunction(*other, "sin", "double", "other_sin", "other_sin.h");
    control->registerTable(other.get());
    control->resetUsageCounts();
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), replacement);

    control->clearAllVekTables();
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
}

TEST_F(LookupMemoTest, AWordLengthChangeBetweenTwoLookupsTakesTheNewQuery) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* before = nullptr;
    ASSERT_EQ(facade.doVekLookup(call, false, kCounted, &before), sine);
    const PeerRef<VekEntry> held(before);

    // New widths drop the call-site cache and every query it made.
    setWidths(*control, 8, 16, 16, 32, 32);
    control->resetUsageCounts();
    VekEntry* after = nullptr;
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted, &after), sine);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getCGExpr(), call);
    EXPECT_EQ(sine->getUsageCount(), 1);
}

TEST_F(LookupMemoTest, SwitchingTracingBetweenTwoQuestionsGivesTheNewAnswer) {
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_FALSE(facade.keyIsReplaceable("my_own_fcn"));
    // While tracing every name counts as registered.
    control->trace(true);
    EXPECT_TRUE(facade.keyIsReplaceable("my_own_fcn"));
    control->trace(false);
    EXPECT_FALSE(facade.keyIsReplaceable("my_own_fcn"));
    EXPECT_TRUE(facade.keyIsReplaceable("sin"));
}

TEST_F(LookupMemoTest, AnotherControlIsAskedAfresh) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    ASSERT_EQ(facade.doVekLookup(call, false, kCounted), sine);

    VekControl other;
    facade.setVekControl(&other);
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
    facade.setVekControl(control.get());
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), sine);
}

// An assignment gives the control a new implementation (tables copied, no
// lookup history): what the facade remembered of the old one is not asked,
// however many changes the new one has seen.
TEST_F(LookupMemoTest, AControlAssignedAnotherIsAskedAfresh) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    ASSERT_EQ(facade.doVekLookup(call, false, kCounted), sine);
    ASSERT_NE(lookUpByName(facade, call, nullptr), nullptr);

    VekControl other;
    setWidths(other, 8, 16, 32, 64, 64);
    PeerRef<VekTable> table = makeTable("U");
    VekEntry* replacement = addFunction(*table, "sin", "double", "other_sin", "other_sin.h");
    other.registerTable(table.get());
    const std::uint64_t before = control->lookupGeneration();
    *control = other;
    // Changes of the new one bring its count of changes where the old one's
    // stood.
    while (control->lookupGeneration() < before) {
        control->trace(false);
    }
    VekEntry* query = nullptr;
    VekEntry* found = lookUpByName(facade, call, &query);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found->getImplementation()->getName()), "other_sin");
    EXPECT_NE(found, replacement) << "the assigned control holds copies of the tables";
    EXPECT_EQ(found->getUsageCount(), 1);
    EXPECT_EQ(query->getCGExpr(), call);
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), found);
    control->clearAllVekTables();
}

// The facade knows a callee's name and its last signature by the callee:
// what it knows follows a rename and a change of the callee's types, and
// each answer is the one of a lookup by the name.
TEST_F(LookupMemoTest, WhatAFacadeKnowsOfACalleeFollowsItsNameAndTypes) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CG::Fcn* callee = call->calleeFcnOrNull();
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* query = nullptr;
    VekEntry* sineQuery = nullptr;
    struct Step {
        const char* name;
        CG::Type* type;
        VekEntry* expected;
    };
    const Step steps[] = {
        {"sin", sites.real, sine},     {"sin", sites.real, sine},
        {"cos", sites.real, nullptr},  {"cos", sites.single, cosine},
        {"cos", sites.single, cosine}, {"sin", sites.single, nullptr},
        {"sin", sites.real, sine},     {"tan", sites.real, nullptr},
        {"sin", sites.real, sine},     {"sin", sites.single, nullptr},
        {"sin", sites.real, sine},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + (step.type == sites.real ? "(double)" : "(single)"));
        callee->setName(step.name);
        callee->inputs()[0]->setType(step.type);
        callee->outputs()[0]->setType(step.type);
        callee->updateType();
        EXPECT_EQ(facade.replaceableName(*callee), facade.replaceableName(callee->name()));
        EXPECT_EQ(lookUpByCallee(facade, call, &query), step.expected);
        if (step.expected == sine) {
            EXPECT_EQ(query->getCGExpr(), call);
            if (sineQuery == nullptr) {
                sineQuery = query;
            }
            EXPECT_EQ(query, sineQuery) << "a signature seen before takes its query again";
        }
    }
    // The call site's modes are the signature's too.
    const CG::RoundingMode rounding = call->rndMode();
    call->setRndMode(rounding == CG::ROUND_FLOOR ? CG::ROUND_CEILING : CG::ROUND_FLOOR);
    EXPECT_EQ(lookUpByCallee(facade, call, &query), facade.doVekLookup(call, false, kCounted));
    EXPECT_NE(query, sineQuery);
    call->setRndMode(rounding);
    EXPECT_EQ(lookUpByCallee(facade, call, &query), sine);
    EXPECT_EQ(query, sineQuery);
    EXPECT_EQ(cosine->getUsageCount(), 2);
}

// More callees than the facade keeps by the callee: the others are still
// answered by their names.
TEST_F(LookupMemoTest, ManyCalleesAreAnsweredAsOne) {
    CoreVekFacade facade(sites.cfg, nullptr);
    std::vector<CG::CallExpr*> calls;
    for (int i = 0; i < 100; ++i) {
        calls.push_back(sites.call(i % 2 == 0 ? "sin" : "tan", sites.real, nullptr));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(lookUpByCallee(facade, calls[i], nullptr), i % 2 == 0 ? sine : nullptr);
        }
    }
    EXPECT_EQ(sine->getUsageCount(), 100);
}

TEST(LookupMemoNames, ANewTextAtAKnownAddressIsNotKnown) {
    CG::CoreVekFacadeLookupMemo memo;
    char name[] = "sin";
    const auto* first = memo.addName(name, CG::VekIntrinsic::fromString("sin"), false, true);
    const std::uint32_t firstId = first->id;
    ASSERT_EQ(memo.findName(name), first);
    name[0] = 't';
    name[1] = 'a';
    name[2] = 'n';
    EXPECT_EQ(memo.findName(name), nullptr);
    // Signatures made under the old text stay apart from the new one's.
    EXPECT_NE(memo.addName(name, CG::VekIntrinsic::fromString("tan"), false, true)->id, firstId);
}

TEST(LookupMemoSignatures, TypesAndModesTellSignaturesApart) {
    CallSites sites;
    CG::CoreVekFacadeLookupMemo memo;
    CG::CoreVekFacadeLookupMemo::Signature base;
    base.nameId = 1;
    base.numInputs = 1;
    base.numOutputs = 1;
    base.types[0] = sites.real;
    base.types[1] = sites.real;
    // Only compared, never used: two distinct addresses.
    int places[2] = {};
    auto* const marker = reinterpret_cast<VekEntry*>(&places[0]);
    auto* const later = reinterpret_cast<VekEntry*>(&places[1]);
    memo.addQuery(base, marker);
    EXPECT_EQ(memo.findQuery(base), marker);

    CG::CoreVekFacadeLookupMemo::Signature other = base;
    other.types[1] = sites.single;
    EXPECT_EQ(memo.findQuery(other), nullptr);
    other = base;
    other.rounding = 1;
    EXPECT_EQ(memo.findQuery(other), nullptr);
    other = base;
    other.nameId = 2;
    EXPECT_EQ(memo.findQuery(other), nullptr);
    // Many signatures later the first is still known.
    for (std::uint32_t id = 10; id < 200; ++id) {
        other = base;
        other.nameId = id;
        memo.addQuery(other, later);
    }
    EXPECT_EQ(memo.findQuery(base), marker);
    memo.clear();
    EXPECT_EQ(memo.findQuery(base), nullptr);
}

// What the entries remember of a run of lookups: the hit entry's uses and
// hit locations, and for each entry its miss records (reasons and TVIDs).
struct Records {
    int sineUses = 0;
    std::set<std::string> sineHits;
    std::vector<std::pair<std::size_t, std::set<std::string>>> sineMisses;
    std::vector<std::pair<std::size_t, std::set<std::string>>> cosineMisses;
    int missedQueryUses = 0;

    bool operator==(const Records& other) const {
        return sineUses == other.sineUses && sineHits == other.sineHits &&
               sineMisses == other.sineMisses && cosineMisses == other.cosineMisses &&
               missedQueryUses == other.missedQueryUses;
    }
};

std::vector<std::pair<std::size_t, std::set<std::string>>> missesOf(const VekEntry& entry) {
    std::vector<std::pair<std::size_t, std::set<std::string>>> out;
    for (const auto& record : entry.traceManager()->getMissRecords()) {
        std::set<std::string> tvids;
        if (record.second->TVIDs) {
            for (const auto& tvid : *record.second->TVIDs) {
                tvids.insert(tvid.toUTF8());
            }
        }
        out.emplace_back(record.second->missInfos ? record.second->missInfos->size() : 0, tvids);
    }
    return out;
}

struct RunCase {
    bool trace;
    const char* name;
};

class LookupMemoRecordTest : public ::testing::TestWithParam<RunCase> {};

// How a run asks: each lookup through a facade of its own, all through one
// facade, or all through one facade by the name it answered replaceable,
// asked by the name or by the callee (the lowering's way).
enum class Road { FacadePerLookup, OneFacade, OneFacadeByName, OneFacadeByCallee };

VekEntry* lookUpBy(Road road, CoreVekFacade& facade, CG::CallExpr* call, VekEntry** query) {
    switch (road) {
    case Road::OneFacadeByName:
        return lookUpByName(facade, call, query);
    case Road::OneFacadeByCallee:
        return lookUpByCallee(facade, call, query);
    default:
        return facade.doVekLookup(call, false, kCounted, query);
    }
}

// Call sites of a context whose host object hands out the control while
// they live.
struct HostedSites {
    explicit HostedSites(VekControl& control) : host(&control) {
        sites.ctx->setVekControlHost(&host);
    }
    ~HostedSites() { sites.ctx->setVekControlHost(nullptr); }
    HostedSites(const HostedSites&) = delete;
    HostedSites& operator=(const HostedSites&) = delete;

    // A call of each name in turn, of double, at "model:1", "model:2", ...
    std::vector<CG::CallExpr*> calls(std::initializer_list<const char*> names) {
        std::vector<CG::CallExpr*> made;
        for (const char* name : names) {
            const std::string tvid = "model:" + std::to_string(made.size() + 1);
            made.push_back(sites.call(name, sites.real, tvid.c_str()));
        }
        return made;
    }

    CallSites sites;
    CG::SimpleVekControlHost host;
};

// Loads the table into a control of 32-bit ints that records hit locations.
void loadTable(VekControl& control, VekTable& table, bool trace) {
    VekControl::Options_tag options = control.getOptions();
    options.intBits = 32;
    options.trace = trace;
    options.recordHitSourceLocations = true;
    control.setOptions(options);
    control.registerTable(&table);
    control.resetUsageCounts();
}

// Two lookups of each of three call sites, by one of the roads: the entries
// remember the same whichever it is.
Records recordsOfRun(bool trace, Road road) {
    Records records;
    VekControl control;
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    VekEntry* cosine = addFunction(*table, "cos", "single", "my_cosf", "my_cosf.h");
    loadTable(control, *table, trace);
    {
        HostedSites hosted(control);
        const std::vector<CG::CallExpr*> calls = hosted.calls({"sin", "sin", "cos"});
        auto shared = std::make_unique<CoreVekFacade>(hosted.sites.cfg, nullptr);
        VekEntry* missed = nullptr;
        for (int round = 0; round < 2; ++round) {
            for (CG::CallExpr* call : calls) {
                std::unique_ptr<CoreVekFacade> own;
                if (road == Road::FacadePerLookup) {
                    own = std::make_unique<CoreVekFacade>(hosted.sites.cfg, nullptr);
                }
                CoreVekFacade& facade = own ? *own : *shared;
                VekEntry* query = nullptr;
                if (lookUpBy(road, facade, call, &query) == nullptr) {
                    missed = query;
                }
            }
        }
        records.sineUses = sine->getUsageCount();
        records.sineHits = sine->traceManager()->getHitLocations();
        records.sineMisses = missesOf(*sine);
        records.cosineMisses = missesOf(*cosine);
        records.missedQueryUses = missed != nullptr ? missed->getUsageCount() : -1;
    }
    control.clearAllVekTables();
    return records;
}

TEST_P(LookupMemoRecordTest, OneFacadeRecordsAsAFacadePerLookup) {
    const Records perLookup = recordsOfRun(GetParam().trace, Road::FacadePerLookup);
    const Records shared = recordsOfRun(GetParam().trace, Road::OneFacade);
    EXPECT_TRUE(shared == perLookup);
    EXPECT_TRUE(recordsOfRun(GetParam().trace, Road::OneFacadeByName) == perLookup);
    EXPECT_TRUE(recordsOfRun(GetParam().trace, Road::OneFacadeByCallee) == perLookup);
    EXPECT_EQ(shared.sineUses, 4);
    EXPECT_EQ(shared.sineHits, (std::set<std::string>{"model:1", "model:2"}));
    if (GetParam().trace) {
        // The cos entry was tried for the cos(double) call and keeps why.
        ASSERT_EQ(shared.cosineMisses.size(), 1u);
        EXPECT_GT(shared.cosineMisses[0].first, 0u);
        EXPECT_EQ(shared.cosineMisses[0].second, std::set<std::string>{"model:3"});
    } else {
        EXPECT_TRUE(shared.cosineMisses.empty());
    }
}

// What one step of a changing run saw: per call site the implementation
// that answered (or "-") and the answer's uses so far.
using StepAnswers = std::vector<std::pair<std::string, int>>;

// One facade asks three call sites by one road while the tables, entries and
// priorities change between the rounds.
std::vector<StepAnswers> answersOfChangingRun(Road road) {
    std::vector<StepAnswers> steps;
    VekControl control;
    PeerRef<VekTable> table = makeTable("T");
    addFunction(*table, "sin", "double", "my_sin", "my_sin.h", 100);
    loadTable(control, *table, false);
    {
        HostedSites hosted(control);
        const std::vector<CG::CallExpr*> calls = hosted.calls({"sin", "tan", "sin"});
        CoreVekFacade facade(hosted.sites.cfg, nullptr);
        auto round = [&]() {
            StepAnswers answers;
            for (CG::CallExpr* call : calls) {
                VekEntry* query = nullptr;
                VekEntry* found = lookUpBy(road, facade, call, &query);
                answers.emplace_back(found != nullptr && found->getImplementation() != nullptr
                                         ? found->getImplementation()->getName()
                                         : "-",
                                     found != nullptr ? found->getUsageCount() : 0);
            }
            steps.push_back(answers);
        };
        round();
        round();
        VekEntry* tangent = addFunction(*table, "tan", "double", "my_tan", "my_tan.h", 100);
        round();
        // A better sine in the same table, taken once the history goes; then
        // the first one better again.
        VekEntry* better = addFunction(*table, "sin", "double", "fast_sin", "fast_sin.h", 50);
        round();
        control.resetUsageCounts();
        round();
        better->setPriority(120);
        round();
        control.resetUsageCounts();
        round();
        tangent->setPriority(10);
        round();
        table->setUseInAccelOnly(true);
        round();
        table->setCurrentModeIsAccel(true);
        round();
        control.clearVekTable("T");
        round();
        PeerRef<VekTable> other = makeTable("U");
        addFunction(*other, "sin", "double", "other_sin", "other_sin.h");
        control.registerTable(other.get());
        round();
        control.resetUsageCounts();
        round();
        round();
    }
    control.clearAllVekTables();
    return steps;
}

TEST(LookupMemoRoads, TheLookupByNameAnswersAsTheUsualOneThroughTableEntryAndPriorityChanges) {
    const std::vector<StepAnswers> usual = answersOfChangingRun(Road::OneFacade);
    const std::vector<StepAnswers> byName = answersOfChangingRun(Road::OneFacadeByName);
    EXPECT_EQ(byName, usual);
    EXPECT_EQ(answersOfChangingRun(Road::OneFacadeByCallee), usual);
    ASSERT_EQ(usual.size(), 14u);
    // The run does see its changes: the tangent arrives, the sine improves.
    EXPECT_EQ(usual[0][1].first, "-");
    EXPECT_EQ(usual[2][1].first, "my_tan");
    EXPECT_EQ(usual[1][0], (std::pair<std::string, int>("my_sin", 3)));
    EXPECT_EQ(usual[4][0].first, "fast_sin");
    EXPECT_EQ(usual[6][0].first, "my_sin");
}

INSTANTIATE_TEST_SUITE_P(Tracing, LookupMemoRecordTest,
                         ::testing::Values(RunCase{false, "off"}, RunCase{true, "on"}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
