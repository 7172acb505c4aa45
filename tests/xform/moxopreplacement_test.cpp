/*
 * Checks when CG::MOXOpReplacement swaps a multiply or divide for a call of a registered entry,
 * and how the pass object itself behaves. Tests of matching vary types, overflow modes and
 * rounding modes, and cover the fallback from fixed-point types to stored integers. Other tests
 * cover registration of operator codes, nested rewrites, copying of the pass, and the separate
 * entry point for relational operators. Entries are added and useControl is called before a pass
 * runs; the printed body and the usage count then show whether the call was made.
 */
#include "xform/moxopreplacement.h"

#include "base/vektracemanager.h"
#include "xform/opreplacementtestsupport.h"

#include <ondo/callexprbuilder.h>

namespace {

using namespace opreplacement_test;

// Supplies a matched pair of types: the product of two q values is always exact in p. Four
// fraction bits plus four give eight, and the extreme -32768 * -32768 = 2^30 fits 32 bits.
// GoogleTest builds a new fixture for each test, so the pointers are null until SetUp has run.
class MultiplyPassTest : public OpReplacementTest {
protected:
    void SetUp() override {
        OpReplacementTest::SetUp();
        q = fix(true, 16, -4);
        p = fix(true, 32, -8);
    }
    CG::Type* q = nullptr;
    CG::Type* p = nullptr;
};

TEST_F(MultiplyPassTest, AFixedPointMultiplyBecomesItsEntrysCall) {
    VekEntry* entry =
        addOperation("ZMK_OP_MUL", {q, q}, p, CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_mul");
    useControl();
    CG::Fcn* f = model({q, q}, p);
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), p));
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    // The casts relabel the bits and change no value. Stored 24 and 40 are 1.5 and 2.5; the call
    // returns 960, which read with eight fraction bits is 3.75.
    EXPECT_EQ(body(f), "y = reinterpret<sfix32_En8>(my_mul(reinterpret<int16_T>(a), "
                       "reinterpret<int16_T>(b)));\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

// The modes of the multiply against the modes the entry accepts.
struct ModeCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // just letters, digits or underscores.
    const char* name;
    CG::OverflowMode overflow;
    CG::RoundingMode rounding;
    CG::OverflowMode entryOverflow;
    // A list, because an entry can be registered with several rounding modes; the cases below give
    // one each.
    std::vector<fxpModeRounding_tag> entryRoundings;
    // The expected outcome. It decides the check on the body, the usage count and whether a miss
    // record is required.
    bool replaced;
};

// Adds the parameter to the existing fixture, so q and p are ready for these cases too.
class MultiplyModeTest : public MultiplyPassTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MultiplyModeTest, TheEntryMatchesTheModesItImplements) {
    const ModeCase c = GetParam();
    // A product of 16-bit inputs in 16 bits: saturation can happen, and the
    // product's last four fraction bits are rounded off.
    CG::Type* out = fix(true, 16, -4);
    VekEntry* entry =
        addOperation("ZMK_OP_MUL", {q, q}, out, c.entryOverflow, c.entryRoundings, "my_mul");
    // Tracing is turned on for the entry here and for the control below, both before the pass,
    // because the miss records checked at the end arise during its lookup.
    entry->setDoTrace(true);
    useControl();
    control->trace(true);
    CG::Fcn* f = model({q, q}, out);
    // Both modes matter for this output type. Stored 3 * 8 = 24 has eight fraction bits; dropping
    // four gives 1.5, so floor yields 1 and nearest 2. Stored -32768 * -32768 gives 2^26 after the
    // drop, far above 32767, so wrap and saturate differ as well.
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), out, modes(c.overflow, c.rounding)));
    // No stored-integer form: only the multiply's own types are looked up.
    CG::ScopedFeatureValue storedOff(TVFEAT_MoxMulStoredIntRepl, 0);
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    EXPECT_EQ(body(f).find("my_mul") != std::string::npos, c.replaced) << body(f);
    EXPECT_EQ(entry->getUsageCount(), c.replaced ? 1 : 0);
    // A miss leaves its record with the entry that was asked.
    if (!c.replaced) {
        EXPECT_GT(entry->traceManager()->getNumMissRecords(), 0u);
    }
}

// The refused cases are paired with accepted ones. "saturationNotImplemented" and "saturating"
// differ just in the entry's overflow mode, "otherRounding" and "nearest" just in its rounding
// mode, so a change in outcome within a pair points at that one mode.
INSTANTIATE_TEST_SUITE_P(Modes, MultiplyModeTest,
                         ::testing::Values(ModeCase{"same",
                                                    CG::OVERFLOW_WRAP,
                                                    CG::ROUND_FLOOR,
                                                    CG::OVERFLOW_WRAP,
                                                    {FXP_ROUND_FLOOR},
                                                    true},
                                           ModeCase{"saturationNotImplemented",
                                                    CG::OVERFLOW_SATURATE,
                                                    CG::ROUND_FLOOR,
                                                    CG::OVERFLOW_WRAP,
                                                    {FXP_ROUND_FLOOR},
                                                    false},
                                           ModeCase{"saturating",
                                                    CG::OVERFLOW_SATURATE,
                                                    CG::ROUND_FLOOR,
                                                    CG::OVERFLOW_SATURATE,
                                                    {FXP_ROUND_FLOOR},
                                                    true},
                                           ModeCase{"otherRounding",
                                                    CG::OVERFLOW_WRAP,
                                                    CG::ROUND_NEAREST,
                                                    CG::OVERFLOW_WRAP,
                                                    {FXP_ROUND_FLOOR},
                                                    false},
                                           ModeCase{"nearest",
                                                    CG::OVERFLOW_WRAP,
                                                    CG::ROUND_NEAREST,
                                                    CG::OVERFLOW_WRAP,
                                                    {FXP_ROUND_NEAREST},
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiplyPassTest, AnExactProductNeedsNoRoundingModeOfItsOwn) {
    // The product of sfix16_En4 values in sfix32_En8 never rounds: every
    // rounding mode gives the same result, so an entry for floor serves a
    // multiply that asks for nearest.
    VekEntry* entry =
        addOperation("ZMK_OP_MUL", {q, q}, p, CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_mul");
    useControl();
    CG::Fcn* f = model({q, q}, p);
    // Overflow follows the same reasoning as rounding: the multiply asks for saturation and the
    // entry wraps, but no product of two q values leaves the range of p, so the two modes agree.
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), p,
                                    modes(CG::OVERFLOW_SATURATE, CG::ROUND_NEAREST)));
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    EXPECT_EQ(entry->getUsageCount(), 1) << body(f);
}

TEST_F(MultiplyPassTest, WithoutAnEntryForItsTypesTheStoredIntegersAreLookedUp) {
    // sfix16_E2 * int16 -> int16: input 0 shifted left by 2 gives the output's
    // stored integer; the entry works on plain integers.
    CG::Type* scaled = fix(true, 16, 2);
    // The first operand is int32 because a 16-bit value shifted left by 2 needs 18 bits. Stored 3
    // in sfix16_E2 is 12; times 5 the entry computes 12 * 5 = 60, already the int16 output.
    VekEntry* entry = addOperation("ZMK_OP_MUL", {s(32), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_imul");
    useControl();
    CG::Fcn* f = model({scaled, s(16)}, s(16));
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), s(16)));
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    // The inner cast does the shift. Reading a as the plain integer 3 and converting it to a type
    // with two fraction bits stores 12, and the outer reinterpret hands that 12 over as int32.
    EXPECT_EQ(body(f), "y = my_imul(reinterpret<int32_T>((sfix32_En2)reinterpret<int16_T>(a)), "
                       "reinterpret<int16_T>(b));\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(OpReplacementTest, ADivideThatMayOverflowIsLeftAlone) {
    CG::Type* q = fix(true, 16, -4);
    // The stored-integer divide (dividend shifted by 4) exists for wrapping
    // only; -32768 / -1 overflows, so the saturating divide keeps saturation.
    VekEntry* entry = addOperation("ZMK_OP_DIV", {s(32), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_idiv");
    useControl();
    CG::Fcn* f = model({q, q}, q);
    // In stored integers the quotient is (a * 16) / b. For -32768 / -1 that is 524288, where
    // saturation gives 32767 and a wrapping entry would give something else. The entry's types
    // fit, so the overflow mode alone must stop the replacement.
    assign(f, nodes(f).divideExpr(in(f, 0), in(f, 1), q,
                                  modes(CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR)));
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    EXPECT_EQ(body(f), "y = a / b;\n");
    EXPECT_EQ(entry->getUsageCount(), 0);
}

TEST_F(OpReplacementTest, ADivideThatCannotOverflowIsLookedUpWithWrap) {
    CG::Type* q = fix(true, 16, -4);
    CG::Type* narrow = fix(true, 8, 0);
    // int8 / sfix16_En4 -> sfix32_En4 never leaves the quotient's range.
    CG::Type* wide = fix(true, 32, -4);
    // The dividend shifted by 8 fits 16 bits.
    VekEntry* entry = addOperation("ZMK_OP_DIV", {s(16), s(16)}, s(32), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_idiv");
    useControl();
    CG::Fcn* f = model({narrow, q}, wide);
    // The stored quotient is (a * 256) / b: 3 over stored 8, which is 0.5, gives 768 / 8 = 96, or
    // 6.0. The extreme dividend -128 * 256 = -32768 just fits int16, and divided by -1 it gives
    // 32768, well inside 32 bits. Saturation thus never acts on an in-range quotient, and the
    // wrapping entry may serve.
    assign(f, nodes(f).divideExpr(in(f, 0), in(f, 1), wide,
                                  modes(CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR)));
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    EXPECT_NE(body(f).find("my_idiv("), std::string::npos) << body(f);
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(OpReplacementTest, NothingRegisteredNothingWalked) {
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), s(16)));
    CG::MOXOpReplacement pass(module, {CG::OP::MULTIPLY, CG::OP::MULTIPLY});
    pass.run();
    // Not even the codes of nodes in the function, such as the assignment, are present. The next
    // test shows that a walk adds them with the value false.
    EXPECT_TRUE(pass.registeredOps().empty());
    EXPECT_EQ(body(f), "y = a * b;\n");
}

TEST_F(OpReplacementTest, ACodeRequestedTwiceIsRegisteredOnceAndOthersMetAreFalse) {
    addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), s(16)));
    CG::MOXOpReplacement pass(module, {CG::OP::MULTIPLY, CG::OP::MULTIPLY});
    pass.run();
    // The whole map is compared, so a further code would fail the test as well. MULTIPLY was
    // requested and has an entry; VAR and ASSIGN were merely met in the function.
    const std::map<std::int32_t, bool> expected = {
        {CG::OP::MULTIPLY, true}, {CG::OP::VAR, false}, {CG::OP::ASSIGN, false}};
    EXPECT_EQ(pass.registeredOps(), expected);
    EXPECT_EQ(body(f), "y = my_op(a, b);\n");
}

TEST_F(OpReplacementTest, TheWalkSurvivesItsRewrites) {
    // Two nested multiplies of one statement are each replaced once.
    VekEntry* entry = addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = model({s(16), s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    // Inner and outer multiply have the same int16 types, so one entry serves both. The inner call
    // ends up as an argument of the outer one, so the walk has to carry on correctly while the
    // tree under it changes.
    assign(f, n.multiplyExpr(n.multiplyExpr(in(f, 0), in(f, 1), s(16)), in(f, 2), s(16)));
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    EXPECT_EQ(body(f), "y = my_op(my_op(a, b), c);\n");
    EXPECT_EQ(entry->getUsageCount(), 2);
}

TEST_F(OpReplacementTest, CopiesWorkInOnePoolThatGoesOnce) {
    // Registered so that the unchanged body at the end means something: a pass that still held the
    // MULTIPLY code would have an entry to use.
    addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    assign(f, nodes(f).multiplyExpr(in(f, 0), in(f, 1), s(16)));
    auto original =
        std::make_unique<CG::MOXOpReplacement>(module, std::vector<CG::OP::Code>{CG::OP::ADD});
    CG::MOXOpReplacement copy(*original);
    CG::MOXOpReplacement assigned(module, {CG::OP::MULTIPLY});
    // Assignment must also replace the requested codes. This object was built for MULTIPLY and
    // takes over ADD, so the multiply stays as it is.
    assigned = *original;
    // The original goes before either copy runs. A pool that belonged to the original alone would
    // be gone by the time the copies work in it.
    original.reset();
    // The pool the copies work in outlives the object they were copied from.
    copy.runWithCastAbsorption();
    assigned.runWithCastAbsorption();
    EXPECT_EQ(body(f), "y = a * b;\n");
}

TEST_F(OpReplacementTest, RelationalOperatorsOfWidenedBytesCompareTheBytes) {
    addOperation("ZMK_OP_GREATER_THAN", {s(8), s(8)}, types->booleanType(), CG::OVERFLOW_WRAP,
                 {FXP_ROUND_FLOOR}, "my_gt");
    useControl();
    CG::Fcn* f = model({s(8), s(8)}, types->booleanType());
    CG::NodeFactory& n = nodes(f);
    // Widening int8 to int16 keeps every value, so comparing the bytes gives the same answer: -5 >
    // 3 is false in both widths. The entry takes int8 operands, so it can match only once the
    // casts are looked through.
    assign(f, n.binaryExpr(CG::OP::GREATER_THAN, n.castExpr(in(f, 0), s(16)),
                           n.castExpr(in(f, 1), s(16)), types->booleanType()));
    CG::MOXReplaceRelOpsInModule(module);
    EXPECT_EQ(body(f), "y = my_gt(a, b);\n");
    // A null module is accepted; the check is simply that the call returns.
    CG::MOXReplaceRelOpsInModule(nullptr);
}

} // namespace
