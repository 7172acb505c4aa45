/*
 * Checks how additions and differences, together with the casts around them, are exchanged for
 * table calls. The search classifies a chain as cast before op, cast after op or both and wants an
 * entry of a fitting algorithm; further roads go through the types around an accumulator and
 * through stored integers. Later fixtures start from a call that an earlier replacement left and
 * see whether a better entry can take its place, or drive the lookup cache on its own. Tests set
 * up entries and their algorithms before the run, then compare printed bodies and usage counts.
 */
#include "xform/moxaddminusopsearcher.h"

#include "base/moxmissinfo.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "xform/addminuscallanalyzer.h"
#include "xform/addminusclassifieradapter.h"
#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/callexprbuilder.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/sourcelocation.h>

#include <list>

namespace {

using namespace opreplacement_test;
using CG::AlgoClassifierAdapter;
using ZMK_CORE::VekEntryAddMinusInfo;

class AddMinusSearcherTest : public OpReplacementTest {
protected:
    // The entry implements the algorithm (0 cast before op, 1 after).
    static void setAlgorithm(VekEntry* entry, int algorithm) {
        // An entry whose info is of another kind stops at the check below. That fatal check only
        // leaves this helper: the calling test goes on with the entry as it was.
        auto* info = dynamic_cast<VekEntryAddMinusInfo*>(entry->getEntryInfo());
        ASSERT_NE(info, nullptr);
        info->setAlgorithm(static_cast<VekEntryAddMinusInfo::AlgorithmId>(algorithm));
    }

    // y = (sfix16_En4, saturate)((sfix32_En6)a op (sfix32_En6)b) for
    // a: sfix16_En4, b: sfix16_En6; the sum is exact, the cast rounds down.
    CG::Expr* scaledSum(CG::Fcn* f, CG::OP::Code op) {
        CG::NodeFactory& n = nodes(f);
        // Six fraction bits hold both inputs exactly: a stored 5 in a (0.3125) becomes 20, while b
        // keeps its stored integer. The 32 bits leave room for the sum, so bits or range can be
        // lost only in the outer cast. With b stored as 3, the sum 23 becomes 5 there.
        CG::Type* wide = fix(true, 32, -6);
        CG::Expr* e =
            n.binaryExpr(op, n.castExpr(in(f, 0), wide), n.castExpr(in(f, 1), wide), wide);
        CG::MathModes sat;
        sat.overflow = CG::OVERFLOW_SATURATE;
        assign(f, n.castExpr(e, fix(true, 16, -4), sat));
        // The inner operation is returned and not the assigned cast, since the trace test tags
        // that node with a call site.
        return e;
    }
};

TEST_F(AddMinusSearcherTest, DifferentlyScaledSumTakesItsCastsIntoTheCall) {
    // The entry has the types outside the casts: 4 and 6 fraction bits in, 4 out. The 32-bit type
    // of the sum appears nowhere in it, so it can match only if the chain is searched as a whole.
    VekEntry* entry =
        addOperation("ZMK_OP_ADD", {fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4),
                     CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR}, "my_add_cao");
    setAlgorithm(entry, 1);
    useControl();
    CG::Fcn* f = model({fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4));
    scaledSum(f, CG::OP::ADD);
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    // The casts went into the call; the C function works on the stored integers.
    EXPECT_EQ(body(f), "y = reinterpret<sfix16_En4>(my_add_cao(reinterpret<int16_T>(a), "
                       "reinterpret<int16_T>(b)));\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(AddMinusSearcherTest, AnEntryOfTheOtherAlgorithmIsNotTaken) {
    VekEntry* entry =
        addOperation("ZMK_OP_MINUS", {fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4),
                     CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR}, "my_minus_cbo");
    // Cast before op would give another value. With a stored as 5 and b as 3, the exact difference
    // is 20 - 3 = 17, which rounds down to 4; casting b first makes it 0, and 5 - 0 is 5. The
    // entry's types and modes fit, so the algorithm alone keeps it out.
    setAlgorithm(entry, 0);
    useControl();
    CG::Fcn* f = model({fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4));
    scaledSum(f, CG::OP::MINUS);
    const std::string before = body(f);
    CG::MOXOpReplacement(module, {CG::OP::MINUS}).run();
    EXPECT_EQ(body(f), before) << "the difference is cast-after-op only";
    EXPECT_EQ(entry->getUsageCount(), 0);
}

TEST_F(AddMinusSearcherTest, SameTypeSumIsCastBeforeOp) {
    VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_add16");
    setAlgorithm(entry, 0);
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    // The inputs already have the result's type, so casting them before the addition changes
    // nothing and a cast before op entry gives the same wrapped result.
    assign(f, n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(16)));
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), "y = my_add16(a, b);\n");
}

TEST_F(AddMinusSearcherTest, WithoutClassificationTheSumIsSwappedAsItIs) {
    VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_add16");
    useControl();
    CG::ScopedFeatureValue off(TVFEAT_MoxAlgoClassification, 0);
    CG::Fcn* f = model({s(16), s(16)}, s(32));
    CG::NodeFactory& n = nodes(f);
    // With the switch off, the lookup uses the addition's own types, int16 in and out, and the
    // widening to int32 stays outside the call.
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(16)), s(32)));
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), "y = (int32_T)my_add16(a, b);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(AddMinusSearcherTest, RelaxedCodeNeedsTargetCharacteristicsThatAllowIt) {
    int32_t code = AlgoClassifierAdapter::CODE_RELAXED_CBO;
    EXPECT_FALSE(CG::MOXAddMinusOpSearcher::acceptClassification(code, nullptr))
        << "no control: relaxed matching off";
    useControl();
    // The second refusal must come from the missing characteristics, so their absence is asserted
    // and not assumed.
    ASSERT_EQ(control->getTargetCharacteristics(), nullptr);
    EXPECT_FALSE(CG::MOXAddMinusOpSearcher::acceptClassification(code, control.get()))
        << "no target characteristics: relaxed matching off";
    EXPECT_EQ(code, AlgoClassifierAdapter::CODE_RELAXED_CBO);
    for (int32_t kept : {AlgoClassifierAdapter::CODE_CBO, AlgoClassifierAdapter::CODE_CAO,
                         AlgoClassifierAdapter::CODE_BOTH}) {
        int32_t c = kept;
        EXPECT_TRUE(CG::MOXAddMinusOpSearcher::acceptClassification(c, control.get()));
        EXPECT_EQ(c, kept);
    }
    int32_t none = AlgoClassifierAdapter::CODE_NONE;
    EXPECT_FALSE(CG::MOXAddMinusOpSearcher::acceptClassification(none, control.get()));
}

// A sum block: y = (int16)(a + b) with the sum in an int32 accumulator.
TEST_F(AddMinusSearcherTest, AnAccumulatedSumIsLookedUpWithTheTypesAroundIt) {
    VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_add16");
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    // An int32 accumulator holds the sum of two int16 values without overflow. With a = 30000 and
    // b = 10000 it is 40000, and the cast wraps it to -25536, just what a wrapping int16 addition
    // gives, so the int16 entry can stand for both steps.
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(32)), s(16)));
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), "y = my_add16(a, b);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(AddMinusSearcherTest, WithoutClassificationOnlyTheAccumulatorRoadTakesTheCasts) {
    VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_add16");
    useControl();
    CG::ScopedFeatureValue off(TVFEAT_MoxAlgoClassification, 0);
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    // The addition's own types ask for an int32 result, which the entry does not give. The match
    // has to come from the types around the accumulator.
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(32)), s(16)));
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), "y = my_add16(a, b);\n");
    EXPECT_EQ(entry->getUsageCount(), 1) << "counted once, although looked up without effect";
}

TEST_F(AddMinusSearcherTest, AMatrixSumSkipsTheAccumulatorRoad) {
    CG::Type* m16 = types->staticMatrixType(s(16), {2});
    CG::Type* m32 = types->staticMatrixType(s(32), {2});
    // The entry has exactly the matrix types around the sum, so the table is not what prevents a
    // call; the same shape over scalars is replaced under the same switch.
    VekEntry* entry =
        addOperation("ZMK_OP_ADD", {m16, m16}, m16, CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR});
    useControl();
    CG::ScopedFeatureValue off(TVFEAT_MoxAlgoClassification, 0);
    CG::Fcn* f = model({m16, m16}, m16);
    CG::NodeFactory& n = nodes(f);
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), m32), m16));
    const std::string before = body(f);
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), before);
    EXPECT_EQ(entry->getUsageCount(), 0);
}

TEST_F(AddMinusSearcherTest, ASumWithoutAnEntryForItsTypesUsesTheStoredIntegers) {
    // y = (sfix16_En4)((int32)a + (int32)b): each stored integer shifted left by 4.
    VekEntry* entry = addOperation("ZMK_OP_ADD", {s(32), s(32)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_iadd");
    setAlgorithm(entry, 1);
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, fix(true, 16, -4));
    CG::NodeFactory& n = nodes(f);
    // Take a = 3 and b = 5. The result type has 4 fraction bits, so their sum 8 is stored as 128.
    // The call reaches the same number on stored integers: the inputs go in as 48 and 80, and 48 +
    // 80 = 128.
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, n.castExpr(in(f, 0), s(32)),
                                      n.castExpr(in(f, 1), s(32)), s(32)),
                         fix(true, 16, -4)));
    {
        // The block ends the switch's scope before the second run. Both runs use the same
        // function, so the first has to leave it untouched for the second to find the original
        // sum.
        CG::ScopedFeatureValue off(TVFEAT_MoxAddStoredIntRepl, 0);
        const std::string before = body(f);
        CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
        EXPECT_EQ(body(f), before) << "the switch is read when the searcher is made";
    }
    CG::MOXOpReplacement(module, {CG::OP::ADD}).run();
    EXPECT_EQ(body(f), "y = reinterpret<sfix16_En4>(my_iadd(reinterpret<int32_T>((sfix32_En4)"
                       "reinterpret<int16_T>(a)), reinterpret<int32_T>((sfix32_En4)reinterpret<"
                       "int16_T>(b))));\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(AddMinusSearcherTest, UnderTracingEachMissedDifferenceLeavesItsReasonAndCodes) {
    VekEntry* entry =
        addOperation("ZMK_OP_MINUS", {fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4),
                     CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR}, "my_minus_cbo");
    setAlgorithm(entry, 0);
    entry->setDoTrace(true);
    useControl();
    // The host's switch of miss tracing, and the control's.
    ZMK_CORE::ScopedMissTracing tracing(true);
    control->trace(true);
    // Two equal differences: the second is answered by the cache, which
    // looks a stored miss up again under tracing, for its own call site.
    CG::Fcn* f = model({fix(true, 16, -4), fix(true, 16, -6)}, fix(true, 16, -4));
    for (const char* site : {"<S1>/Diff1", "<S1>/Diff2"}) {
        // Both differences have equal types and modes, so they share a cache key; the source
        // location is what tells their misses apart.
        scaledSum(f, CG::OP::MINUS)->addTag(std::make_unique<CG::TagSourceLocation>(site));
    }
    const std::string before = body(f);
    CG::MOXOpReplacement(module, {CG::OP::MINUS}).run();
    EXPECT_EQ(body(f), before);
    const ZMK_CORE::VekTraceManager* manager = entry->traceManager();
    ASSERT_NE(manager, nullptr);
    std::set<std::string> sites;
    for (const auto& record : manager->getMissRecords()) {
        const VekEntry* query = record.first;
        auto* info = dynamic_cast<const VekEntryAddMinusInfo*>(query->getEntryInfo());
        ASSERT_NE(info, nullptr);
        // Records of queries with another algorithm are left out, since the reasons and codes
        // below are those of the cast after op query.
        if (info->getAlgoId() != VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP) {
            continue;
        }
        for (const tvsvString& tvid : *record.second->TVIDs) {
            sites.insert(tvid.toUTF8());
        }
        std::string reasons;
        for (const ZMK_CORE::MoxMissInfo* reason : *record.second->missInfos) {
            const char* detail = reason->toString();
            reasons += std::string(ZMK_CORE::MoxMissInfo::getMissIDName(reason->getID())) + ": " +
                       (detail != nullptr ? detail : "") + "\n";
        }
        EXPECT_NE(reasons.find("AlgorithmID"), std::string::npos) << reasons;
        // Cast after op held for the whole chain; cast before op failed at
        // the cast of input 1, which loses bits.
        EXPECT_NE(reasons.find("ClassifierFailedInputCC2"), std::string::npos) << reasons;
        EXPECT_EQ(info->getCastBeforeOpFailCode(), 1) << reasons;
    }
    // If the cached miss were simply answered again, only the first site would be here.
    EXPECT_EQ(sites, (std::set<std::string>{"<S1>/Diff1", "<S1>/Diff2"}));
}

// What a first replacement left: y = (int16, saturate)my_add32(a, b), the
// call an opaque add/minus of int16 into int32 that stands for the exact sum
// it replaced.
class AddMinusCallTest : public AddMinusSearcherTest {
protected:
    void SetUp() override {
        AddMinusSearcherTest::SetUp();
        // The result of this entry is int32, so a call of it leaves the narrowing to int16
        // outside. That is the gap a better entry can close.
        first = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(32), CG::OVERFLOW_WRAP,
                             {FXP_ROUND_FLOOR}, "my_add32");
        // Casts are lowered only where the tables hold a cast entry.
        addOperation("ZMK_OP_CAST", {types->doubleType()}, s(8));
    }
    CG::CallExpr* opaqueSum(CG::Fcn* f, bool castAfter = true) {
        CG::Fcn* callee = CG::FcnBuilder(cg_c_vek_impl(ctx), "my_add32", pool, 1, false, true)
                              .addInput(s(16))
                              .addInput(s(16))
                              .addOutput(s(32))
                              .create();
        // The tag says which sum the call stands for: its types, its modes and the entry it came
        // from, whose usage count is taken back when the call is replaced.
        ZMK_CORE::VekTools::tagAddMinusOpaqueInfo(callee, first, s(32), s(16), s(16), s(32),
                                                  CG::OVERFLOW_WRAP, CG::ROUND_FLOOR);
        CG::NodeFactory& n = nodes(f);
        CG::CallExpr* call = CG::CallExprBuilder(pool, &n)
                                 .setCallee(callee)
                                 .addInput(in(f, 0))
                                 .addInput(in(f, 1))
                                 .setOpaque(true)
                                 .create();
        assign(f, castAfter ? static_cast<CG::Expr*>(n.castExpr(
                                  call, s(16), modes(CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR)))
                            : call);
        return call;
    }
    // The usage the first replacement counted.
    void useControlAfterTheFirstReplacement() {
        useControl();
        // The pass under test did not make the call, so its use is counted by hand; undoing it
        // then has a 1 to bring back to 0. Calling this again resets the count for a further case.
        first->setUsageCount(1);
    }
    VekEntry* first = nullptr;
};

TEST_F(AddMinusCallTest, ABetterEntryTakesTheCastAndUndoesTheFirstReplacement) {
    // This entry does in one step what the exact sum and its saturating cast do in two: 30000 +
    // 10000 is 40000 in int32 and 32767 after the cast.
    VekEntry* better = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_SATURATE,
                                    {FXP_ROUND_FLOOR}, "my_add_sat16");
    setAlgorithm(better, 1);
    useControlAfterTheFirstReplacement();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::CallExpr* call = opaqueSum(f);
    CG::MOXOpReplacement(module, {CG::OP::OPAQUE_CALL, CG::OP::CAST}).run();
    EXPECT_EQ(body(f), "y = my_add_sat16(a, b);\n");
    EXPECT_EQ(better->getUsageCount(), 1);
    // The replaced call was the one counted use of first, so the count falls to 0 and the entry is
    // kept out of the build.
    EXPECT_EQ(first->getUsageCount(), 0);
    EXPECT_TRUE(first->excludeFromBuild());
    EXPECT_TRUE(call->markedForDeletion());
}

TEST_F(AddMinusCallTest, WithoutABetterEntryTheCallStandsAsBefore) {
    struct Case {
        const char* name;
        bool castAfter;
        int analyzer;
    } const cases[] = {
        {"nothingBetter", true, 1},
        {"noCastAroundTheCall", false, 1},
        {"analysisSwitchedOff", true, 0},
    };
    for (const Case& c : cases) {
        useControlAfterTheFirstReplacement();
        CG::ScopedFeatureValue analyzer(TVFEAT_MoxAddMinusCallAnalyzer, c.analyzer);
        // The cases share one module, so each function gets its case's name. Without the outer
        // cast, y is int32 like the call's result, and there is no narrowing for another entry to
        // take in.
        CG::Fcn* f = model({s(16), s(16)}, c.castAfter ? s(16) : s(32), c.name);
        CG::CallExpr* call = opaqueSum(f, c.castAfter);
        const std::string before = body(f);
        CG::MOXOpReplacement(module, {CG::OP::OPAQUE_CALL, CG::OP::CAST}).run();
        EXPECT_EQ(body(f), before) << c.name;
        EXPECT_FALSE(call->markedForDeletion()) << c.name;
        EXPECT_EQ(first->getUsageCount(), 1) << c.name;
    }
}

// The call's arguments and result must carry what the tag says the sum took
// and gave: true fixed point of one signedness, at least as wide (the result
// exactly as wide), or the same floating point type.
TEST_F(AddMinusCallTest, OnlyACallOfTheTaggedTypesIsAnalysed) {
    struct Case {
        const char* name;
        CG::Type* argument;
        CG::Type* taggedInput;
        CG::Type* result;
        CG::Type* taggedOutput;
        bool analysed;
    } const cases[] = {
        {"sameTypes", s(16), s(16), s(32), s(32), true},
        {"widerArgument", s(16), s(8), s(32), s(32), true},
        {"narrowerArgument", s(8), s(16), s(32), s(32), false},
        {"otherSignedness", u(16), s(16), s(32), s(32), false},
        {"widerResult", s(16), s(16), s(32), s(16), false},
        {"sameFloat", types->doubleType(), types->doubleType(), types->doubleType(),
         types->doubleType(), true},
        {"otherFloat", types->singleType(), types->doubleType(), types->doubleType(),
         types->doubleType(), false},
    };
    useControlAfterTheFirstReplacement();
    // A list keeps its strings in place while more are added, so the character pointers given to
    // the builders stay valid even if a function holds on to them. Growing a vector could move the
    // strings.
    std::list<std::string> calleeNames;
    for (const Case& c : cases) {
        CG::Fcn* f = model({c.argument, c.argument}, c.result, c.name);
        calleeNames.push_back(std::string("opaque_") + c.name);
        CG::Fcn* callee =
            CG::FcnBuilder(cg_c_vek_impl(ctx), calleeNames.back().c_str(), pool, 1, false, true)
                .addInput(c.argument)
                .addInput(c.argument)
                .addOutput(c.result)
                .create();
        // The callee's types and the tag's types come from separate columns, so they can disagree:
        // widerArgument passes int16 where the tag says int8 and is analysed, narrowerArgument
        // passes int8 where the tag says int16 and is not.
        ZMK_CORE::VekTools::tagAddMinusOpaqueInfo(callee, first, c.taggedOutput, c.taggedInput,
                                                  c.taggedInput, c.taggedOutput, CG::OVERFLOW_WRAP,
                                                  CG::ROUND_FLOOR);
        CG::CallExpr* call = CG::CallExprBuilder(pool, &nodes(f))
                                 .setCallee(callee)
                                 .addInput(in(f, 0))
                                 .addInput(in(f, 1))
                                 .setOpaque(true)
                                 .create();
        // The call is not yet in a statement, so the answer is null whatever its types are. After
        // assign the same call is tried again, and then the types decide.
        EXPECT_EQ(CG::AddMinusCallAnalyzer::create(call), nullptr)
            << c.name << ": a call nobody takes the result of";
        assign(f, call);
        EXPECT_EQ(CG::AddMinusCallAnalyzer::create(call) != nullptr, c.analysed) << c.name;
    }
}

TEST_F(AddMinusCallTest, TheEquivalentSumStandsInTheCallsPlaceUntilRestored) {
    useControlAfterTheFirstReplacement();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::CallExpr* call = opaqueSum(f);
    const std::string before = body(f);
    std::unique_ptr<CG::AddMinusCallAnalyzer> analyzer = CG::AddMinusCallAnalyzer::create(call);
    ASSERT_NE(analyzer, nullptr);
    // Building the sum already changes the graph: it takes the call's place, which puts the cast
    // around an addition again.
    CG::Expr* sum = analyzer->buildEquivalentExpr();
    EXPECT_EQ(analyzer->equivalentsBuilt(), 1);
    EXPECT_EQ(sum->op(), CG::OP::ADD);
    EXPECT_TRUE(CG::TagMOXAddMinusOpaqueInfoWrapper::hasTag(sum)) << "the sum carries the tag";
    EXPECT_EQ(body(f), "y = (int16_T)reinterpret<int32_T>((int32_T)(reinterpret<int16_T>(a) + "
                       "reinterpret<int16_T>(b)));\n");
    // The original call node itself comes back, not a copy, and the text is as before. Code that
    // finds no better entry has to restore, or the sum would remain in the graph.
    EXPECT_EQ(analyzer->restoreOriginal(), call);
    EXPECT_EQ(body(f), before);
    EXPECT_FALSE(call->markedForDeletion());
}

class AddMinusCacheTest : public AddMinusSearcherTest {};

TEST_F(AddMinusCacheTest, SharedEntryKeepsItsFirstCodesAndReportsEachCallSitesOwn) {
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    CG::Expr* first = n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(16));
    CG::Expr* second = n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(16));
    CG::CoreVekFacade facade(f->cfg(), pool);
    CG::MOXAddMinusCache cache(&facade, ctx);
    const std::vector<fxpModeRounding> floor{FXP_ROUND_FLOOR};
    // The last numbers are the algorithm, 0, and the fail codes for cast after op, 2, and cast
    // before op, 7, as the entry read back below shows. The test added no table entry, so the
    // lookup misses.
    EXPECT_EQ(cache.lookup(5, first, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 0, 2, 7,
                           CG::MoxLookupMode::Normal),
              nullptr);
    EXPECT_EQ(cache.tableLookups(), 1);
    // The same key with other fail codes is the same entry.
    EXPECT_EQ(cache.lookup(5, second, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 0, 3, 4,
                           CG::MoxLookupMode::Normal),
              nullptr);
    EXPECT_EQ(cache.tableLookups(), 1) << "a stored miss is answered from the cache";
    CG::Array<CG::Type*> in2(pool, {s(16), s(16)});
    CG::Array<CG::Type*> out1(pool, {s(16)});
    // The codes 3 and 4 are not part of the key: a new entry would hold them, while the one found
    // still has 2 and 7 from the first lookup.
    auto entry = cache.findOrCreateEntry(5, &in2, &out1, CG::OVERFLOW_WRAP, floor, 0, 3, 4);
    EXPECT_EQ(entry->caoFailCode, 2u);
    EXPECT_EQ(entry->cboFailCode, 7u);
    EXPECT_TRUE(entry->lookedUp);
    // Traced, the miss is looked up again for the second call site.
    control->trace(true);
    EXPECT_EQ(cache.lookup(5, second, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 0, 3, 4,
                           CG::MoxLookupMode::Normal),
              nullptr);
    // Tracing goes off again so that the next table search can only be due to the changed
    // algorithm.
    control->trace(false);
    EXPECT_EQ(cache.tableLookups(), 2);
    // Another algorithm is another entry.
    cache.lookup(5, second, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 1, 3, 4,
                 CG::MoxLookupMode::Normal);
    EXPECT_EQ(cache.tableLookups(), 3);
}

TEST_F(AddMinusCacheTest, AStoredHitIsReusedAndCounted) {
    VekEntry* impl =
        addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR});
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    CG::Expr* first = n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(16));
    CG::CoreVekFacade facade(f->cfg(), pool);
    CG::MOXAddMinusCache cache(&facade, ctx);
    const std::vector<fxpModeRounding> floor{FXP_ROUND_FLOOR};
    EXPECT_EQ(cache.lookup(5, first, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 0, 2, 7,
                           CG::MoxLookupMode::Normal),
              impl);
    EXPECT_EQ(cache.lookup(5, first, s(16), s(16), s(16), CG::OVERFLOW_WRAP, floor, 0, 2, 7,
                           CG::MoxLookupMode::Normal),
              impl);
    // Two hits need one table search, but each still counts as a use of the entry.
    EXPECT_EQ(cache.tableLookups(), 1);
    EXPECT_EQ(impl->getUsageCount(), 2);
}

} // namespace
