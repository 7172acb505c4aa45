/*
 * Checks getEquivalentMathModes, which extends a rounding mode to all modes with the same result
 * and turns saturation into wrapping where overflow is impossible, and fxpProductDataType, which
 * gives the type of an exact product. A multiplication is judged as that exact product followed by
 * a cast to the output type, so the expected modes come from a CastOracle on the same cast; a
 * division has its own analysis. The overflow mode and the rounding list are in-out arguments, and
 * operations that cannot be analysed must leave both unchanged. Operand counts are enforced by
 * assertions instead.
 */
#include "vek_utils/vekequivalentmathmodes.h"

#include "platform/ondo/irfixture.h"

#include <libnumracore/castoracle.h>
#include <libnumracore/divisionrounding.h>
#include <ondo/fixptconstructionfacade.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using CG::Type;
using Roundings = std::vector<fxpModeRounding>;

constexpr int kAdd = CG::VekOperatorKey::ZMK_OP_ADD;
constexpr int kDivide = CG::VekOperatorKey::ZMK_OP_DIV;
constexpr int kElementMultiply = CG::VekOperatorKey::ZMK_OP_ELEM_MUL;
constexpr int kMultiply = CG::VekOperatorKey::ZMK_OP_MUL;

TEST(FxpProductDataType, FullPrecisionProducts) {
    // Word lengths and exponents add, and the product is signed when either factor is: 16 + 8 = 24
    // bits and -4 - 2 = -6. Slope adjustments multiply to 1.5 * 1.5 = 2.25, which is brought back
    // below 2 as 1.125 while the exponent goes from -5 to -4. In the last row the exponent sum
    // would drop below the int32_t minimum and is held there instead of wrapping to a large
    // positive value.
    struct Case {
        const char* what;
        fxpDataTypeProp a, b, expected;
    } const cases[] = {
        {"sfix16_En4 * ufix8_En2", fxpDataTypeProp(true, 16, -4), fxpDataTypeProp(false, 8, -2),
         fxpDataTypeProp(true, 24, -6)},
        {"uint8 * uint8", fxpDataTypeProp(false, 8, 0), fxpDataTypeProp(false, 8, 0),
         fxpDataTypeProp(false, 16, 0)},
        {"slope adjustments multiply and normalise",
         fxpDataTypeProp(FXP_DT_FIXPT, true, 16, -3, 1.5, 0.0),
         fxpDataTypeProp(FXP_DT_FIXPT, false, 16, -2, 1.5, 0.0),
         fxpDataTypeProp(FXP_DT_FIXPT, true, 32, -4, 1.125, 0.0)},
        {"biases multiply", fxpDataTypeProp(FXP_DT_FIXPT, true, 8, 0, 1.0, 2.0),
         fxpDataTypeProp(FXP_DT_FIXPT, true, 8, 0, 1.0, -3.0),
         fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 1.0, -6.0)},
        {"sums beyond 32 bits saturate",
         fxpDataTypeProp(true, 16, std::numeric_limits<int32_t>::min() + 1),
         fxpDataTypeProp(true, 16, -5),
         fxpDataTypeProp(true, 32, std::numeric_limits<int32_t>::min())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CG::fxpProductDataType(c.a, c.b), c.expected) << c.what;
    }
}

class EquivalentMathModesTest : public ondo_test::IrTest {
protected:
    // Carries both in-out values back to the test after a call.
    struct Modes {
        CG::OverflowMode overflow;
        Roundings roundings;
    };

    // The vectors are taken by value so that tests can pass braced lists. The call overwrites the
    // local copies of overflow and roundings, which are then returned, so the caller's values stay
    // available for comparison.
    Modes widen(int key, std::vector<Type*> inputs, std::vector<Type*> outputs,
                CG::OverflowMode overflow, Roundings roundings) {
        CG::getEquivalentMathModes(ctx, key, inputs, outputs, overflow, roundings);
        return {overflow, roundings};
    }

    // What the cast analysis says of the product's cast to the output.
    FXPCORE::CastOracle productCast(const fxpDataTypeProp& a, const fxpDataTypeProp& b,
                                    const fxpDataTypeProp& output, fxpModeRounding rounding) {
        // The properties live in the fixture and not in a local, so whatever the interface refers
        // to in them outlives this function. The next call destroys them, so finish with one
        // oracle before asking for another.
        m_blockProperties.reset(new fxpBlockProperties(
            CG::FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX")));
        return FXPCORE::CastOracle(m_blockProperties->getFxpCoreClientInterface(),
                                   CG::fxpProductDataType(a, b), output, rounding,
                                   FXP_OVERFLOW_SATURATE);
    }

    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }

private:
    std::unique_ptr<fxpBlockProperties> m_blockProperties;
};

TEST_F(EquivalentMathModesTest, MultiplicationsTakeTheModesOfTheProductsCast) {
    // expectWrap says whether the exact product fits the output. In int16, -32768 * -32768 = 2^30
    // does not. In sfix16_En4 the largest product is 2048 * 2048 = 2^22, which fits sfix32_En4
    // with its limit of 2^27, but four of the eight fraction bits are lost, so rounding still
    // matters. In ufix8_En4 the largest is 15.9375 squared, about 254, below the 4096 of
    // ufix16_En4.
    struct Case {
        const char* what;
        fxpDataTypeProp a, b, output;
        fxpModeRounding rounding;
        bool expectWrap;
    } const cases[] = {
        // int8 * int8 always fits int16 and never rounds: every mode, no saturation.
        {"int8 * int8 -> int16", fxpDataTypeProp(true, 8, 0), fxpDataTypeProp(true, 8, 0),
         fxpDataTypeProp(true, 16, 0), FXP_ROUND_FLOOR, true},
        {"int16 * int16 -> int16", fxpDataTypeProp(true, 16, 0), fxpDataTypeProp(true, 16, 0),
         fxpDataTypeProp(true, 16, 0), FXP_ROUND_FLOOR, false},
        {"sfix16_En4 * sfix16_En4 -> sfix32_En4", fxpDataTypeProp(true, 16, -4),
         fxpDataTypeProp(true, 16, -4), fxpDataTypeProp(true, 32, -4), FXP_ROUND_NEAREST, true},
        {"sfix16_En4 * sfix16_En4 -> sfix16_En4", fxpDataTypeProp(true, 16, -4),
         fxpDataTypeProp(true, 16, -4), fxpDataTypeProp(true, 16, -4), FXP_ROUND_CEILING, false},
        {"ufix8_En4 * ufix8_En4 -> ufix16_En4", fxpDataTypeProp(false, 8, -4),
         fxpDataTypeProp(false, 8, -4), fxpDataTypeProp(false, 16, -4), FXP_ROUND_ZERO, true},
    };
    for (const Case& c : cases) {
        Type* a = types->fixptType(c.a);
        Type* b = types->fixptType(c.b);
        Type* out = types->fixptType(c.output);
        // Starting from saturation makes a change visible: a wrapping result can only come from
        // the analysis.
        const Modes modes = widen(kMultiply, {a, b}, {out}, CG::OVERFLOW_SATURATE, {c.rounding});
        FXPCORE::CastOracle oracle = productCast(c.a, c.b, c.output, c.rounding);
        // The vectors are compared whole, so the order of the modes counts as well as the set.
        EXPECT_EQ(modes.roundings, oracle.getEquivalentRoundingModes()) << c.what;
        const bool cannotOverflow = static_cast<bool>(!oracle.CanOverflow());
        // Checks the table against the oracle first, so a wrong expectWrap in a row is told apart
        // from a wrong answer of the function.
        EXPECT_EQ(cannotOverflow, c.expectWrap) << c.what;
        EXPECT_EQ(modes.overflow, c.expectWrap ? CG::OVERFLOW_WRAP : CG::OVERFLOW_SATURATE)
            << c.what;
    }
    // The first example on its own: no rounding ever, so all seven modes.
    const Modes exact =
        widen(kMultiply, {types->integerType(8, true), types->integerType(8, true)},
              {types->integerType(16, true)}, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR});
    // The largest product, -128 * -128 = 16384, is within int16.
    EXPECT_EQ(exact.roundings.size(), 7u);
}

TEST_F(EquivalentMathModesTest, DivisionsTakeTheDivisionsModes) {
    Type* int16 = types->integerType(16, true);
    Type* int32 = types->integerType(32, true);
    const Modes wide =
        widen(kDivide, {int16, int16}, {int32}, CG::OVERFLOW_SATURATE, {FXP_ROUND_ZERO});
    const fxpBlockProperties properties =
        CG::FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX");
    // The reference is computed directly from the operand types, the output type and the starting
    // mode, with properties built from the same ctx.
    EXPECT_EQ(wide.roundings,
              FXPCORE::getEquivalentRoundingModesForDivision(
                  properties.getFxpCoreClientInterface(), fxpDataTypeProp(true, 16, 0),
                  fxpDataTypeProp(true, 16, 0), fxpDataTypeProp(true, 32, 0), FXP_ROUND_ZERO));
    EXPECT_EQ(wide.overflow, CG::OVERFLOW_WRAP) << "int16 / int16 always fits int32";

    // -32768 / -1 does not fit int16: saturation stays.
    EXPECT_EQ(
        widen(kDivide, {int16, int16}, {int16}, CG::OVERFLOW_SATURATE, {FXP_ROUND_ZERO}).overflow,
        CG::OVERFLOW_SATURATE);
    // The saturation question alone, with the modes left as they are.
    const Modes twoModes = widen(kDivide, {int16, int16}, {int32}, CG::OVERFLOW_SATURATE,
                                 {FXP_ROUND_FLOOR, FXP_ROUND_ZERO});
    // A list that does not consist of exactly one mode is not extended and keeps its order, yet
    // the overflow question is still answered from its first mode.
    EXPECT_EQ(twoModes.roundings, (Roundings{FXP_ROUND_FLOOR, FXP_ROUND_ZERO}));
    EXPECT_EQ(twoModes.overflow, CG::OVERFLOW_WRAP);
}

TEST_F(EquivalentMathModesTest, WhatStaysAsItWas) {
    Type* int16 = types->integerType(16, true);
    Type* int32 = types->integerType(32, true);
    // With a bias of 3 the product (a + 3) * b contains 3 * b. That term varies with b, so no
    // constant bias of a product type can express it.
    Type* biased = types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 1.0, 3.0));
    // Used both as operand and as result under ZMK_OP_MUL. An element of a true matrix product is
    // a sum of products, which the cast of a single product does not describe.
    Type* matrix = types->staticMatrixType(int16, {2, 2});
    // Carries a word length and an exponent like a fixed-point type but is a scaled double, so
    // having such properties is not enough to be analysed.
    Type* flts = types->fixptType(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0));
    // There are no expected columns because the inputs are the expectation. Most rows ask for
    // saturation with one rounding mode, exactly the situation in which an analysable operation
    // could change. The row that already wraps and has two modes leaves nothing to drop or extend.
    struct Case {
        const char* what;
        int key;
        std::vector<Type*> inputs;
        std::vector<Type*> outputs;
        CG::OverflowMode overflow;
        Roundings roundings;
    } const cases[] = {
        {"addition", kAdd, {int16, int16}, {int32}, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR}},
        {"two modes and wrapping",
         kMultiply,
         {int16, int16},
         {int32},
         CG::OVERFLOW_WRAP,
         {FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        {"a biased operand",
         kMultiply,
         {biased, int16},
         {int32},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"ZMK_OP_MUL of a matrix",
         kMultiply,
         {matrix, int16},
         {matrix},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"ZMK_OP_MUL into a matrix",
         kMultiply,
         {int16, int16},
         {matrix},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"a double operand",
         kMultiply,
         {real, int16},
         {int32},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"a double result",
         kDivide,
         {int16, int16},
         {real},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_ZERO}},
        {"a scaled double",
         kMultiply,
         {flts, int16},
         {int32},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"a pointer",
         kMultiply,
         {types->pointerType(int16), int16},
         {int32},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        {"a missing type",
         kMultiply,
         {nullptr, int16},
         {int32},
         CG::OVERFLOW_SATURATE,
         {FXP_ROUND_FLOOR}},
        // No first rounding mode to analyse with: saturation is the safe answer.
        {"no rounding mode", kMultiply, {int16, int16}, {int32}, CG::OVERFLOW_SATURATE, {}},
        {"no rounding mode, division", kDivide, {int16, int16}, {int32}, CG::OVERFLOW_SATURATE, {}},
    };
    for (const Case& c : cases) {
        const Modes modes = widen(c.key, c.inputs, c.outputs, c.overflow, c.roundings);
        // An operation that is skipped must leave both values alone; for the rows without a
        // rounding mode this means that the list stays empty.
        EXPECT_EQ(modes.overflow, c.overflow) << c.what;
        EXPECT_EQ(modes.roundings, c.roundings) << c.what;
    }
}

// Unlike ZMK_OP_MUL, the element-wise key looks through matrix types: each result element is one
// int8 * int8 product, so the scalar reasoning holds for all of them.
TEST_F(EquivalentMathModesTest, ElementWiseMultiplicationOfMatricesIsWidened) {
    Type* int8 = types->staticMatrixType(types->integerType(8, true), {2, 2});
    Type* int16 = types->staticMatrixType(types->integerType(16, true), {2, 2});
    const Modes modes =
        widen(kElementMultiply, {int8, int8}, {int16}, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR});
    EXPECT_EQ(modes.overflow, CG::OVERFLOW_WRAP);
    EXPECT_EQ(modes.roundings.size(), 7u);
}

TEST_F(EquivalentMathModesTest, PoolArraysGiveTheSameAnswer) {
    // Covers the overload that takes CG::Array from the pool instead of std::vector.
    CG::Array<Type*> inputs(cfg->pool(),
                            {types->integerType(8, true), types->integerType(8, true)});
    CG::Array<Type*> outputs(cfg->pool(), {types->integerType(16, true)});
    CG::OverflowMode overflow = CG::OVERFLOW_SATURATE;
    // Starts from another mode than the vector test. When nothing is rounded the starting mode
    // makes no difference, and all seven still come back.
    Roundings roundings = {FXP_ROUND_NEAREST};
    CG::getEquivalentMathModes(ctx, kMultiply, inputs, outputs, overflow, roundings);
    EXPECT_EQ(overflow, CG::OVERFLOW_WRAP);
    EXPECT_EQ(roundings.size(), 7u);
}

TEST_F(EquivalentMathModesTest, OperandCountsAreInvariants) {
    Type* int16 = types->integerType(16, true);
    // Each row breaks one count: a third divisor operand, a second output, a missing factor. The
    // expected text is the asserted condition, so the test also tells which of the checks fired.
    struct Case {
        int key;
        std::vector<Type*> inputs, outputs;
        const char* expression;
    } const cases[] = {
        {kDivide, {int16, int16, int16}, {int16}, "inputTypes.size()==2"},
        {kMultiply, {int16, int16}, {int16, int16}, "outputTypes.size()==1"},
        {kElementMultiply, {int16}, {int16}, "inputTypes.size()==2"},
    };
    // Must be in place before the loop, because the catch below relies on failed assertions being
    // thrown as exceptions.
    CG::ScopedThrowingAssertionHandler throwing;
    for (const Case& c : cases) {
        try {
            widen(c.key, c.inputs, c.outputs, CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR});
            // Reached only when no assertion fired. ADD_FAILURE records this and lets the
            // remaining rows run.
            ADD_FAILURE() << c.expression;
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.expression(), c.expression);
            EXPECT_EQ(failure.sourcePath(), "facade/corevekfacade");
        }
    }
}

} // namespace
