// The operator road run as C before and after the operator pass: fixed-point
// multiplies, divides, a multiply on stored integers and a product shifted
// right, and a cast before and after the cast replacement pass, with their
// rounding and overflow modes, emitted as C integer
// arithmetic before and as calls of the entries' implementations
// (tests/data/operators) after, compared bit for bit over the stored
// integers' edge values and a seeded sweep of their whole range.
#include "facade/classicvekfacade.h"
#include "xform/cg_target_cast_replacement.h"
#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

#include "base/vekentryaddminusinfo.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace opreplacement_test;

// Builds one-function models, runs a replacement pass over each and compares the C emitted before
// and after on the same inputs. A test files its entry, calls useControl, builds the function and
// its assignment, and hands both to runAndCompare with the pass. The function is rewritten in
// place, so the first program has to be emitted before the pass runs. Both programs stay in the
// fixture, where tests can search the second one for the entry's name. That check matters because
// a pass that replaced nothing would also give equal results. One test turns the expectation round
// and demands mismatches.
class OperatorRoadDifferential : public OpReplacementTest {
protected:
    // Files the entry's implementation under the operators' data files.
    VekEntry* implemented(VekEntry* entry) {
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        EXPECT_NE(impl, nullptr);
        // The entries whose code is compiled here all name this one source, so the implementation
        // name given to a new case has to be defined there.
        impl->setDefinitionFile("fxp_ops.c");
        return entry;
    }
    // Runs the pass over the operation's code and compares the two programs.
    differential::Outcome
    runAndCompare(CG::Fcn* f, CG::OP::Code op, const char* name,
                  const std::map<std::string, differential::InputValues>& inputs = {}) {
        // The pass is limited to the one operator code under test. Wrapping it in a lambda delays
        // it until the other overload has emitted the unreplaced program.
        return runAndCompare(
            f, [&] { CG::MOXOpReplacement(module, {op}).run(); }, name, inputs);
    }
    // Runs the given pass and compares the two programs.
    differential::Outcome
    runAndCompare(CG::Fcn* f, const std::function<void()>& pass, const char* name,
                  const std::map<std::string, differential::InputValues>& inputs) {
        // Has to precede pass(): the same function object is emitted both times, so emitting later
        // would compare the replaced code with itself.
        before = differential::emitProgram(f, {});
        pass();
        after = emitAfterPass(f);
        differential::DifferentialCase run = usedSourcesCase(name, "operators");
        // The keys of the inputs are the model's parameter names, such as a and b. A test that
        // passes no map leaves the choice of values to the harness.
        run.inputs = inputs;
        // The sweep comes on top of the edge values, which is why tests expect more than 400 cases
        // and not exactly 400.
        run.sweep = 400;
        return differential::compare(run, before, after);
    }
    // The bounds are stored integers, not real values: for sfix16_En4 the range -32768 to 32767
    // stands for -2048 to 2047.9375.
    static differential::InputValues wholeRange(double low, double high) {
        differential::InputValues values;
        values.low = low;
        values.high = high;
        return values;
    }

    differential::CProgram before;
    differential::CProgram after;
};

// One row of a parameterized test. The rounding appears twice because the operator and the entry
// use different enumerations; both fields must name the same mode, or the entry would promise
// another result than the operator computes.
struct OperatorCase {
    const char* name;
    CG::OP::Code op;
    CG::OverflowMode overflow;
    CG::RoundingMode rounding;
    fxpModeRounding_tag entryRounding;
    // Used both as the function the entry calls and as the text looked for in the emitted source,
    // so it must be the exact C name.
    const char* implName;
};

class OperatorModeDifferential : public OperatorRoadDifferential,
                                 public ::testing::WithParamInterface<OperatorCase> {};

// sfix16_En4 op sfix16_En4 -> sfix16_En4 with the case's modes.
TEST_P(OperatorModeDifferential, TheEntryComputesWhatTheOperatorComputed) {
    const OperatorCase c = GetParam();
    // Signed, 16 bits, 4 of them fraction, so 1.5 is stored as 24. Multiplying 24 by 24 gives 576
    // with 8 fraction bits; dropping 4 gives 36, which is 2.25. Dividing 24 by 32 needs the 4 bits
    // added first: 384 / 32 = 12, which is 0.75.
    CG::Type* q = fix(true, 16, -4);
    // Each operator other than MULTIPLY is filed as a division, so a row with a third operator
    // needs this choice extended.
    implemented(addOperation(c.op == CG::OP::MULTIPLY ? "ZMK_OP_MUL" : "ZMK_OP_DIV", {q, q}, q,
                             c.overflow, {c.entryRounding}, c.implName, "fxp_ops.h"));
    useControl();
    // Both stored-integer features are held at 0 while the test runs, so that the fixed-point
    // entry filed above is the one to be called. The scoped objects must live until runAndCompare
    // has run the pass.
    CG::ScopedFeatureValue storedOff(TVFEAT_MoxMulStoredIntRepl, 0);
    CG::ScopedFeatureValue storedDivOff(TVFEAT_MoxDivStoredIntRepl, 0);
    CG::Fcn* f = model({q, q}, q);
    // The operator carries the same overflow and rounding as the entry, since the two programs can
    // agree bit for bit only if the modes do.
    assign(f, nodes(f).binaryExpr(c.op, in(f, 0), in(f, 1), q, modes(c.overflow, c.rounding)));
    differential::Outcome outcome = runAndCompare(
        f, c.op, c.name, {{"a", wholeRange(-32768, 32767)}, {"b", wholeRange(-32768, 32767)}});
    // Proves that the entry is really named in the new program; without it an untouched operator
    // would pass the comparison below.
    EXPECT_NE(after.unit.source.find(c.implName), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_GT(outcome.cases, 400);
}

// The rows use each of the four rounding modes once and pair each operator with both saturation
// and wrapping. The last argument turns the name field into the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, OperatorModeDifferential,
    ::testing::Values(OperatorCase{"mulFloorSaturate", CG::OP::MULTIPLY, CG::OVERFLOW_SATURATE,
                                   CG::ROUND_FLOOR, FXP_ROUND_FLOOR, "fxp_mul_q4_floor_sat"},
                      OperatorCase{"mulNearestWrap", CG::OP::MULTIPLY, CG::OVERFLOW_WRAP,
                                   CG::ROUND_NEAREST, FXP_ROUND_NEAREST, "fxp_mul_q4_nearest_wrap"},
                      OperatorCase{"divZeroSaturate", CG::OP::DIVIDE, CG::OVERFLOW_SATURATE,
                                   CG::ROUND_ZERO, FXP_ROUND_ZERO, "fxp_div_q4_zero_sat"},
                      OperatorCase{"divConvergentWrap", CG::OP::DIVIDE, CG::OVERFLOW_WRAP,
                                   CG::ROUND_CONVERGENT, FXP_ROUND_CONVERGENT,
                                   "fxp_div_q4_convergent_wrap"}),
    [](const auto& info) { return std::string(info.param.name); });

// (sfix32_En6)a op (sfix32_En6)b cast down to sfix16_En4 with floor and
// saturation, a: sfix16_En4, b: sfix16_En6: the casts go into one call of a
// cast-after-op entry.
class AddMinusDifferential : public OperatorRoadDifferential,
                             public ::testing::WithParamInterface<OperatorCase> {};

// With a = 1.5 stored as 24 and b = 0.515625 stored as 33, a becomes 96 at 6 fraction bits and the
// sum is 129. The cast back drops 2 bits: 129 / 4 floors to 32, which is 2.0.
TEST_P(AddMinusDifferential, DifferentlyScaledOperandsComputeTheSameBits) {
    const OperatorCase c = GetParam();
    CG::Type* q4 = fix(true, 16, -4);
    CG::Type* q6 = fix(true, 16, -6);
    VekEntry* entry =
        implemented(addOperation(c.op == CG::OP::ADD ? "ZMK_OP_ADD" : "ZMK_OP_MINUS", {q4, q6}, q4,
                                 c.overflow, {c.entryRounding}, c.implName, "fxp_ops.h"));
    // The algorithm is kept in the add/minus form of the entry's information, hence the downcast.
    // The assertion ends the test before a null pointer could be used.
    auto* info = dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(entry->getEntryInfo());
    ASSERT_NE(info, nullptr);
    // Tells the matcher that the entry adds first and casts afterwards, which is the shape of the
    // expression built below. An entry that cast its operands first could lose the low bits of b
    // before adding.
    info->setAlgorithm(ZMK_CORE::VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP);
    useControl();
    CG::Fcn* f = model({q4, q6}, q4);
    CG::NodeFactory& n = nodes(f);
    // Wide enough to make the operation exact: the largest sum is 32767 * 4 + 32767 = 163835, far
    // inside 32 bits. Only the final cast can therefore round or saturate.
    CG::Type* wide = fix(true, 32, -6);
    CG::Expr* e = n.binaryExpr(c.op, n.castExpr(in(f, 0), wide), n.castExpr(in(f, 1), wide), wide);
    // The modes belong to this cast alone, because the two inner casts lose nothing. The largest
    // sum, 163835, becomes 40958 after dropping 2 bits and saturates to 32767.
    assign(f, n.castExpr(e, q4, modes(c.overflow, c.rounding)));
    differential::Outcome outcome = runAndCompare(
        f, c.op, c.name, {{"a", wholeRange(-32768, 32767)}, {"b", wholeRange(-32768, 32767)}});
    EXPECT_NE(after.unit.source.find(c.implName), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_GT(outcome.cases, 400);
}

// Both rows floor and saturate; they differ only in the operator, so a minus that swapped its
// operands would show up in the second one.
INSTANTIATE_TEST_SUITE_P(
    Scalings, AddMinusDifferential,
    ::testing::Values(OperatorCase{"addQ4Q6", CG::OP::ADD, CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR,
                                   FXP_ROUND_FLOOR, "fxp_add_q4_q6_floor_sat"},
                      OperatorCase{"minusQ4Q6", CG::OP::MINUS, CG::OVERFLOW_SATURATE,
                                   CG::ROUND_FLOOR, FXP_ROUND_FLOOR, "fxp_minus_q4_q6_floor_sat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperatorRoadDifferential, AMultiplyOnStoredIntegersComputesTheSameBits) {
    // sfix16_E2 * int16 -> int16: the input's stored integer shifted left by 2.
    implemented(addOperation("ZMK_OP_MUL", {s(32), s(16)}, s(16), CG::OVERFLOW_WRAP,
                             {FXP_ROUND_FLOOR}, "fxp_imul", "fxp_ops.h"));
    useControl();
    // An exponent of 2 means that stored 3 stands for 12. The shifted integer can reach 32767 * 4
    // = 131068, which no longer fits 16 bits, and so the entry's first argument is 32 bits wide.
    CG::Fcn* f = model({fix(true, 16, 2), s(16)}, s(16));
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), s(16)));
    differential::Outcome outcome = runAndCompare(f, CG::OP::MULTIPLY, "storedIntegers");
    EXPECT_NE(after.unit.source.find("fxp_imul("), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

TEST_F(OperatorRoadDifferential, AProductShiftedRightComputesTheSameBits) {
    implemented(addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), u(8)}, s(32), CG::OVERFLOW_WRAP,
                             {FXP_ROUND_FLOOR}, "fxp_mulsra", "fxp_ops.h"));
    // A plain shift entry over doubles is filed beside the combined one. The final search still
    // expects the call of the three-argument entry, which takes the factors and the shift count
    // together.
    addOperation("ZMK_OP_SRA", {real, real}, real);
    useControl();
    // Held at 1 while the test runs: the entry takes 8-bit factors, whereas the multiply below
    // sees them already cast to 32 bits.
    CG::ScopedFeatureValue ranges(TVFEAT_MoxRangeAnalysis, 1);
    CG::Fcn* f = model({s(8), s(8)}, s(32));
    CG::NodeFactory& n = nodes(f);
    CG::Expr* m = n.multiplyExpr(n.castExpr(in(f, 0), s(32)), n.castExpr(in(f, 1), s(32)), s(32));
    // The count has the type of the entry's third argument. The arithmetic shift floors: 100 * 50
    // = 5000 gives 625, and -7 * 1 gives -1, not 0. The product is at most 16384, so it cannot
    // overflow 32 bits.
    assign(f, n.binaryExpr(CG::OP::SHIFT_RIGHT_ARITHMETIC, m, n.numericConstExpr(3, u(8)), s(32)));
    differential::Outcome outcome =
        runAndCompare(f, CG::OP::SHIFT_RIGHT_ARITHMETIC, "mulShiftRight",
                      {{"a", wholeRange(-128, 127)}, {"b", wholeRange(-128, 127)}});
    EXPECT_NE(after.unit.source.find("fxp_mulsra("), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// sfix16_En6 cast down to sfix8_En2 with floor and saturation: the cast
// replacement pass calls the cast entry instead.
TEST_F(OperatorRoadDifferential, AReplacedCastComputesTheSameBits) {
    // Going from 6 to 2 fraction bits drops 4 bits. Stored 1000 (15.625) gives 62.5, floored to 62
    // (15.5); stored 4000 (62.5) gives 250, beyond 8 bits, and saturates to 127 (31.75).
    CG::Type* q6 = fix(true, 16, -6);
    CG::Type* q2 = fix(true, 8, -2);
    VekEntry* entry =
        implemented(addOperation("ZMK_OP_CAST", {q6}, q2, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR},
                                 "fxp_cast_q6_q2_floor_sat", "fxp_ops.h"));
    useControl();
    CG::Fcn* f = model({q6}, q2);
    assign(f, nodes(f).castExpr(in(f, 0), q2, modes(CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR)));
    // This pass works on the whole module and takes no operator code, so it goes through the
    // overload that accepts a callable.
    differential::Outcome outcome = runAndCompare(f, [&] { CG::castReplaceModuleScope(module); },
                                                  "cast", {{"a", wholeRange(-32768, 32767)}});
    EXPECT_NE(after.unit.source.find("fxp_cast_q6_q2_floor_sat("), std::string::npos)
        << after.unit.source;
    // One cast in the model must count as exactly one use of the entry.
    EXPECT_EQ(entry->getUsageCount(), 1);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// The same cast in a graph of the node-and-edge form: the pass reaches it
// through the classic facade.
TEST_F(OperatorRoadDifferential, AReplacedClassicCastComputesTheSameBits) {
    CG::Type* q6 = fix(true, 16, -6);
    CG::Type* q2 = fix(true, 8, -2);
    implemented(addOperation("ZMK_OP_CAST", {q6}, q2, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR},
                             "fxp_cast_q6_q2_floor_sat", "fxp_ops.h"));
    useControl();
    CG::Fcn* f = classicModel({q6}, q2);
    CG::ClassicNodeFactory n(f->cfg());
    CG::ClassicNode* cast = n.cast(f->inputs()[0], q2);
    // In this form saturation and rounding are attributes of the node, set after its creation,
    // where the expression form takes them as a modes argument.
    cast->setSaturates(true);
    cast->setRndMode(CG::ROUND_FLOOR);
    // The cast is appended before the assignment that reads it, as the graph's order is the order
    // in which values are computed.
    f->cfg()->appendNode(cast);
    f->cfg()->appendNode(n.assign(f->outputs()[0], cast));
    differential::Outcome outcome =
        runAndCompare(f, [&] { CG::castReplaceModuleScope(module); }, "classicCast",
                      {{"a", wholeRange(-32768, 32767)}});
    // Compares the whole body, so a cast left behind next to the call would fail here. The call's
    // result goes through a temporary before it reaches y.
    EXPECT_EQ(body(f), "sfix8_En2 %1 = fxp_cast_q6_q2_floor_sat(a);\ny = %1;\n");
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// y = (int16)((int32)a + (int32)b), saturating, in a node-and-edge graph:
// the facade looks through the casts and calls the saturating 16-bit sum.
TEST_F(OperatorRoadDifferential, AReplacedClassicSumComputesTheSameBits) {
    implemented(addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_SATURATE,
                             {FXP_ROUND_FLOOR}, "fxp_add_s16_sat", "fxp_ops.h"));
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    CG::ClassicNodeFactory n(f->cfg());
    CG::Cfg* cfg = f->cfg();
    // At 32 bits the sum is exact, between -65536 and 65534. With a = 30000 and b = 10000 it is
    // 40000, which the narrowing cast saturates to 32767; a wrapping 16-bit sum would give -25536.
    CG::ClassicNode* wideA = n.cast(f->inputs()[0], s(32));
    CG::ClassicNode* wideB = n.cast(f->inputs()[1], s(32));
    CG::ClassicNode* sum = n.binary(CG::OP::ADD, wideA, wideB, s(32));
    CG::ClassicNode* narrow = n.cast(sum, s(16));
    narrow->setSaturates(true);
    // Operands come before the nodes that use them: both casts, then the sum, then the narrowing.
    for (CG::ClassicNode* node : {wideA, wideB, sum, narrow}) {
        cfg->appendNode(node);
    }
    cfg->appendNode(n.assign(f->outputs()[0], narrow));
    // Set inside the lambda, which runs within runAndCompare, so it can be read only after that
    // call has returned.
    bool replaced = false;
    differential::Outcome outcome = runAndCompare(
        f,
        [&] {
            CG::ClassicVekFacade facade(cfg, nullptr);
            // The facade is given the sum and not the narrowing cast; the expected body shows that
            // the casts on both sides of it are absorbed as well.
            replaced = facade.replaceOp(sum, CG::OP::ADD, f);
            cfg->makeCompact();
        },
        "classicSum", {{"a", wholeRange(-32768, 32767)}, {"b", wholeRange(-32768, 32767)}});
    // A refused replacement would leave two identical programs, and the equality check alone would
    // accept them.
    ASSERT_TRUE(replaced);
    EXPECT_EQ(body(f), "int16_T %1 = fxp_add_s16_sat(a, b);\ny = %1;\n");
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// y32 = a + b (saturating int16) where the entry writes its result through
// a pointer: the call fills a temporary that y takes converted.
TEST_F(OperatorRoadDifferential, AClassicSumDeliveredThroughAPointerComputesTheSameBits) {
    VekEntry* entry =
        implemented(addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_SATURATE,
                                 {FXP_ROUND_FLOOR}, "fxp_add_s16_sat_p", "fxp_ops.h"));
    auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
    // Turns the implementation into one without a return value; the pointer argument appended
    // after the two inputs carries the result instead.
    impl->setReturn(nullptr);
    PeerRef<ZMK_CORE::VekArg> out =
        PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString("y1", "int16*"));
    impl->addArgument(out.get());
    useControl();
    // The output is 32 bits wide although the sum is 16, so the delivered value still needs a
    // conversion when it is assigned.
    CG::Fcn* f = classicModel({s(16), s(16)}, s(32));
    CG::ClassicNodeFactory n(f->cfg());
    CG::ClassicNode* sum = n.binary(CG::OP::ADD, f->inputs()[0], f->inputs()[1], s(16));
    // Here the sum itself saturates at 16 bits, with no widening or narrowing casts around it.
    sum->setSaturates(true);
    f->cfg()->appendNode(sum);
    f->cfg()->appendNode(n.assign(f->outputs()[0], sum));
    bool replaced = false;
    differential::Outcome outcome =
        runAndCompare(f,
                      [&] {
                          CG::ClassicVekFacade facade(f->cfg(), nullptr);
                          replaced = facade.replaceOp(sum, CG::OP::ADD, f);
                          f->cfg()->makeCompact();
                      },
                      "classicSumByPointer",
                      {{"a", wholeRange(-32768, 32767)}, {"b", wholeRange(-32768, 32767)}});
    ASSERT_TRUE(replaced);
    EXPECT_NE(after.unit.source.find("fxp_add_s16_sat_p("), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// The harness's own check: an entry that rounds otherwise than the operator
// is caught.
TEST_F(OperatorRoadDifferential, AnEntryOfAnotherRoundingIsCaught) {
    // A stored product of 1 * 8 = 8 sixteenths shows the difference: nearest gives 1, the flooring
    // implementation 0. The swept range holds many such pairs, so mismatches are certain to be
    // possible.
    CG::Type* q = fix(true, 16, -4);
    // The entry claims nearest but its implementation floors.
    implemented(addOperation("ZMK_OP_MUL", {q, q}, q, CG::OVERFLOW_SATURATE, {FXP_ROUND_NEAREST},
                             "fxp_mul_q4_floor_sat", "fxp_ops.h"));
    useControl();
    CG::ScopedFeatureValue storedOff(TVFEAT_MoxMulStoredIntRepl, 0);
    CG::Fcn* f = model({q, q}, q);
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), q,
                                    modes(CG::OVERFLOW_SATURATE, CG::ROUND_NEAREST)));
    differential::Outcome outcome =
        runAndCompare(f, CG::OP::MULTIPLY, "wrongRounding",
                      {{"a", wholeRange(-32768, 32767)}, {"b", wholeRange(-32768, 32767)}});
    // Separates a real difference from a program that did not run at all.
    EXPECT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
}

} // namespace
