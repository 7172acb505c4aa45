/*
 * Checks how a fixed-point multiply or divide is restated on the stored integers of its operands.
 * A test builds y = a op b in a new model function, wraps the operation in a rewrite object and
 * steps that object with nextAlternative. A step that returns true makes one alternative current,
 * so that its types and modes can be read; where a step returns false here, the shifted integers
 * would be too wide. The shift comes from the exponents: E0 + E1 - Eout for a multiply, E0 - E1 -
 * Eout for a divide.
 */
#include "xform/divstoredintop.h"
#include "xform/mulstoredintop.h"

#include "xform/opreplacementtestsupport.h"

#include <ondo/cfg.h>
#include <ondo/printer.h>

namespace {

using namespace opreplacement_test;

class StoredIntTest : public OpReplacementTest {
protected:
    static fxpDataTypeProp prop(const CG::Type* t) {
        fxpDataTypeProp p;
        EXPECT_TRUE(CG::FixptType::tryCreateFxpDtpProp(t, p));
        return p;
    }
    // y = a op b with the types; the operation is returned.
    CG::Expr* operation(CG::OP::Code op, CG::Type* a, CG::Type* b, CG::Type* out) {
        // A new name for each: a test may make several.
        static const char* const names[] = {"f", "g", "h", "k"};
        // f moves to the newest function, so body(f) shows the operation made last. The names
        // start over at the fifth call, where m_made is 4 and the index 0.
        f = model({a, b}, out, names[m_made++ % 4]);
        CG::Expr* e = nodes(f).binaryExpr(op, in(f, 0), in(f, 1), out);
        assign(f, e);
        return e;
    }
    template <class Op> std::unique_ptr<Op> rewriteOf(CG::Expr* e) {
        return std::make_unique<Op>(e, e, prop(e->inDataType(0)), prop(e->inDataType(1)),
                                    prop(e->type()));
    }
    struct Alternative {
        std::vector<CG::Type*> inputs;
        CG::Type* output = nullptr;
        CG::OverflowMode overflow = CG::OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
    };
    // Meaningful once nextAlternative has returned true, which the tests assert first. The pool
    // arrays are copied out so that they can be compared.
    Alternative alternative(CG::MulDivStoredIntOp& op) {
        CG::Array<CG::Type*> in(pool);
        CG::Array<CG::Type*> out(pool);
        Alternative a;
        op.getAlternative(&in, &out, a.overflow, a.roundings);
        a.inputs.assign(in.begin(), in.end());
        a.output = out[0];
        return a;
    }
    static std::string name(const CG::Type* t) { return t != nullptr ? t->toString() : "null"; }
    CG::Fcn* f = nullptr;
    int m_made = 0;
};

// Index 0 and 1 are the operands and 2 is the output; a value is its stored integer times
// 2^exponent, so exponent -4 means four fraction bits.
struct NoAlternativeCase {
    const char* name;
    CG::OP::Code op;
    bool isSigned[3];
    int wordLength[3];
    int exponent[3];
};

class NoAlternativeTest : public StoredIntTest,
                          public ::testing::WithParamInterface<NoAlternativeCase> {};

TEST_P(NoAlternativeTest, TheOperationHasNoIntegerForm) {
    const NoAlternativeCase c = GetParam();
    CG::Type* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = fix(c.isSigned[i], c.wordLength[i], c.exponent[i]);
    }
    CG::Expr* e = operation(c.op, t[0], t[1], t[2]);
    if (c.op == CG::OP::MULTIPLY) {
        EXPECT_FALSE(rewriteOf<CG::MulStoredIntOp>(e)->hasNextAlternative());
    } else {
        EXPECT_FALSE(rewriteOf<CG::DivStoredIntOp>(e)->hasNextAlternative());
    }
}

// The shift for outputAboveTheSum is -4 + -4 - (-4) = -4, and a multiply cannot reach a negative
// one by widening an operand. The two integer cases already work on plain integers.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoAlternativeTest,
    ::testing::Values(
        NoAlternativeCase{
            "pureIntegers", CG::OP::MULTIPLY, {true, true, true}, {16, 16, 16}, {0, 0, 0}},
        NoAlternativeCase{
            "outputAboveTheSum", CG::OP::MULTIPLY, {true, true, true}, {16, 16, 16}, {-4, -4, -4}},
        NoAlternativeCase{
            "integerDivide", CG::OP::DIVIDE, {true, true, true}, {16, 16, 16}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredIntTest, AHugeShiftIsComputedInSixtyFourBits) {
    // d = 2^31 - 1: both alternatives would need 2^31 + 15 bits.
    CG::Type* big0 = fix(true, 16, 1073741824);
    CG::Type* big1 = fix(true, 16, 1073741823);
    CG::Expr* e = operation(CG::OP::MULTIPLY, big0, big1, s(16));
    std::unique_ptr<CG::MulStoredIntOp> op = rewriteOf<CG::MulStoredIntOp>(e);
    ASSERT_EQ(op->alternativeCount(), 2u);
    // 2^30 + (2^30 - 1) - 0 is the largest signed 32-bit number. Adding the 16 bits of an operand
    // in 32-bit arithmetic would wrap to a negative width that seems to fit, so the width has to
    // be computed wider.
    EXPECT_EQ(op->shift(), 2147483647u);
    EXPECT_FALSE(op->nextAlternative());
    EXPECT_FALSE(op->nextAlternative());
    EXPECT_FALSE(op->hasNextAlternative());
    CG::Expr* d = operation(CG::OP::DIVIDE, big0, fix(true, 16, -1073741823), s(16));
    std::unique_ptr<CG::DivStoredIntOp> divide = rewriteOf<CG::DivStoredIntOp>(d);
    ASSERT_EQ(divide->alternativeCount(), 1u);
    EXPECT_FALSE(divide->nextAlternative());
}

TEST_F(StoredIntTest, AMultiplyShiftsInputZeroThenInputOne) {
    // sfix16_E2 * sfix62_E1 -> sfix12: d = 3. Input 0 shifted takes 19 bits
    // (a 32-bit container); input 1 shifted would take 65, above the
    // target's largest integer of 64.
    CG::Expr* e = operation(CG::OP::MULTIPLY, fix(true, 16, 2), fix(true, 62, 1), fix(true, 12, 0));
    std::unique_ptr<CG::MulStoredIntOp> op = rewriteOf<CG::MulStoredIntOp>(e);
    ASSERT_TRUE(op->nextAlternative());
    Alternative first = alternative(*op);
    EXPECT_EQ(name(first.inputs[0]), "int32_T");
    EXPECT_EQ(name(first.inputs[1]), "int62_T");
    // The output keeps its own word length.
    EXPECT_EQ(name(first.output), "int12_T");
    // With a shift of 3 the exact product is a whole multiple of the output's step, so rounding
    // has nothing to decide and seven modes are offered for the lookup.
    EXPECT_EQ(first.roundings.size(), 7u);
    // Input 1 shifted by 3 needs 65 bits: the second alternative is skipped.
    EXPECT_FALSE(op->nextAlternative());
    EXPECT_FALSE(op->hasNextAlternative());
}

TEST_F(StoredIntTest, ADivideWithoutShiftIsOnlyReinterpreted) {
    CG::Type* q = fix(true, 16, -4);
    CG::Expr* e = operation(CG::OP::DIVIDE, q, s(16), q);
    std::unique_ptr<CG::DivStoredIntOp> op = rewriteOf<CG::DivStoredIntOp>(e);
    ASSERT_EQ(op->alternativeCount(), 1u);
    EXPECT_EQ(op->shift(), 0u);
    // The shift is -4 - 0 - (-4) = 0, and zero counts as the dividend's side.
    EXPECT_TRUE(op->dividendShifted());
    ASSERT_TRUE(op->nextAlternative());
    Alternative a = alternative(*op);
    EXPECT_EQ(name(a.inputs[0]), "int16_T");
    EXPECT_EQ(a.roundings, std::vector<fxpModeRounding>{FXP_ROUND_FLOOR});
    op->applyAlternative(nullptr);
    EXPECT_FALSE(op->hasNextAlternative());
    EXPECT_EQ(body(f), "y = reinterpret<sfix16_En4>(reinterpret<int16_T>(a) / "
                       "reinterpret<int16_T>(b));\n");
}

TEST_F(StoredIntTest, ADivideShiftsTheDivisorWhenTheDividendIsCoarser) {
    // E0 - E1 - Eout = 0 - (-4) - 6 = -2: the divisor is shifted by 2.
    CG::Expr* e = operation(CG::OP::DIVIDE, s(16), fix(true, 16, -4), fix(true, 16, 6));
    std::unique_ptr<CG::DivStoredIntOp> op = rewriteOf<CG::DivStoredIntOp>(e);
    ASSERT_EQ(op->alternativeCount(), 1u);
    EXPECT_FALSE(op->dividendShifted());
    // The shift is held as a magnitude, and dividendShifted tells which side takes it. The divisor
    // then needs 16 + 2 = 18 bits, which lands in the 32-bit container.
    EXPECT_EQ(op->shift(), 2u);
    ASSERT_TRUE(op->nextAlternative());
    Alternative a = alternative(*op);
    EXPECT_EQ(name(a.inputs[0]), "int16_T");
    EXPECT_EQ(name(a.inputs[1]), "int32_T");
}

TEST_F(StoredIntTest, SaturationThatCannotHappenIsLookedUpAsWrap) {
    CG::Type* q = fix(true, 16, -4);
    // The exponents add up to the output's, so the shift is 0 and the stored product is the stored
    // result. Its extreme is -128 * -128 = 16384, below 32767.
    CG::Expr* e = operation(CG::OP::MULTIPLY, fix(true, 8, 0), fix(true, 8, -4), q);
    e->setOverflowMode(CG::OVERFLOW_SATURATE);
    std::unique_ptr<CG::MulStoredIntOp> op = rewriteOf<CG::MulStoredIntOp>(e);
    ASSERT_TRUE(op->nextAlternative());
    // int8 * sfix8_En4 fits sfix16_En4 whatever the values.
    EXPECT_EQ(alternative(*op).overflow, CG::OVERFLOW_WRAP);
    // Here the extreme is -32768 * -32768 = 2^30, far beyond 16 bits, so the saturating mode has
    // to survive.
    CG::Expr* g = operation(CG::OP::MULTIPLY, fix(true, 16, 0), fix(true, 16, -4), q);
    g->setOverflowMode(CG::OVERFLOW_SATURATE);
    std::unique_ptr<CG::MulStoredIntOp> wide = rewriteOf<CG::MulStoredIntOp>(g);
    ASSERT_TRUE(wide->nextAlternative());
    EXPECT_EQ(alternative(*wide).overflow, CG::OVERFLOW_SATURATE);
}

} // namespace
