/*
 * Describes a two-input add or subtract as chains of input conversions, an operation type and
 * output conversions, then checks which simple algorithm gives the same result. Cast after op
 * means an exact sum followed by one conversion to the output; cast before op means both inputs
 * converted to the output type and added there. Both, one or neither may hold, and a fail code
 * names the obstacle for each. Every test fills a builder with types and steps first, passes the
 * operation type and its modes in the create call, and reads the verdict from the classifier it
 * returns.
 */
#include <libnumra/algoclassifierbuilder.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using FXP::AlgoClassifier;
using FXP::AlgoClassifierBuilder;
using FXP::DataType;
using Modes = std::vector<fxpModeRounding>;

// The record stores an exponent of two, not a fraction length, hence the minus sign: fixdt(true,
// 16, 4) has exponent -4, a step of 1/16 and the range [-2048, 2047.9375].
fxpDataTypeProp fixdt(bool isSigned, int wordLength, int fractionLength) {
    return fxpDataTypeProp(isSigned, wordLength, -fractionLength);
}

const fxpDataTypeProp int8 = fixdt(true, 8, 0);
const fxpDataTypeProp int16 = fixdt(true, 16, 0);
const fxpDataTypeProp int32 = fixdt(true, 32, 0);
const fxpDataTypeProp uint8 = fixdt(false, 8, 0);
// Slope 1.0 and bias 0.0 leave the floating-point records without any scaling of their own.
const fxpDataTypeProp dbl(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
const fxpDataTypeProp sgl(FXP_DT_SINGLE, true, 32, 0, 1.0, 0.0);

// The order matters as well as the content, because the tests compare whole vectors and the
// classifier has to list its modes in this sequence.
const Modes allModes = {FXP_ROUND_SIMPLEST,  FXP_ROUND_FLOOR, FXP_ROUND_CEILING,
                        FXP_ROUND_NEAREST,   FXP_ROUND_ZERO,  FXP_ROUND_NEAREST_QZ,
                        FXP_ROUND_CONVERGENT};

// A group of two inputs of their own types added without any conversion.
AlgoClassifierBuilder plain(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    // The builder is returned by value, so tests can chain a create call onto the temporary. That
    // temporary dies at the end of the statement while the classifier is read afterwards, so a
    // classifier must not depend on its builder staying alive.
    AlgoClassifierBuilder builder;
    builder.setInputType(0, a);
    builder.setInputType(1, b);
    return builder;
}

TEST(AlgoClassifier, SameTypeAdditionIsOnlyCastBeforeOp) {
    // int16 + int16 needs 17 bits: an int16 accumulator is not exact, but it
    // is what adding in the output type does.
    const auto classifier =
        plain(int16, int16).createAddAlgoClassifier(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    // 32767 + 1 = 32768 has no int16 representation, so the sum is not exact and no later
    // conversion could recover it. Cast before op needs no exact sum: the inputs already have the
    // output type, and the addition is done in it.
    EXPECT_FALSE(classifier->isCastAfterOp());
    EXPECT_EQ(classifier->getCAOFailCode(), AlgoClassifier::NOT_IDEAL_ACCUMULATOR);
    EXPECT_TRUE(classifier->isCastBeforeOp());
    EXPECT_EQ(classifier->getCBOFailCode(), AlgoClassifier::CLASSIFIED);
    EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_SATURATE);
    // Integers added in an integer type never need rounding, so the floor passed in is
    // interchangeable with every other mode.
    EXPECT_EQ(classifier->getRoundingModes(), allModes);
    EXPECT_EQ(classifier->getInputDataType(0), DataType(int16));
    EXPECT_EQ(classifier->getOutputDataType(), DataType(int16));
}

TEST(AlgoClassifier, WideningBothInputsIsBothAlgorithms) {
    // int8 sums lie in [-256, 254], which int16 holds. The sum is therefore exact for cast after
    // op, and the widened inputs already have the output type for cast before op.
    AlgoClassifierBuilder builder = plain(int8, int8);
    builder.addInputCastFront(0, int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    builder.addInputCastFront(1, int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    const auto classifier =
        builder.createAddAlgoClassifier(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    EXPECT_TRUE(classifier->isCastAfterOp());
    EXPECT_TRUE(classifier->isCastBeforeOp());
    // Nothing ever rounds or overflows.
    EXPECT_EQ(classifier->getRoundingModes(), allModes);
    // Saturation was requested, yet wrap is expected: with no overflow possible the two modes give
    // equal results, and wrap is the one reported.
    EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_WRAP);
    EXPECT_EQ(classifier->getInputDataType(1), DataType(int8));
    EXPECT_EQ(classifier->getOutputDataType(), DataType(int16));
}

TEST(AlgoClassifier, ExactSumCastOnceToTheOutputIsCastAfterOp) {
    // sfix16_En4 + sfix16_En6 summed exactly in sfix32_En6, then cast down to
    // sfix16_En4 with floor and saturation.
    AlgoClassifierBuilder builder = plain(fixdt(true, 16, 4), fixdt(true, 16, 6));
    // The scaling En6 keeps the finer step of the two inputs, 1/64, and the 32-bit word leaves
    // ample headroom. Both input casts are exact, so their floor and wrap modes have no influence
    // on the verdict.
    builder.addInputCastFront(0, fixdt(true, 32, 6), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    builder.addInputCastFront(1, fixdt(true, 32, 6), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    builder.addOutputCast(fixdt(true, 16, 4), FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    const auto classifier =
        builder.createAddAlgoClassifier(fixdt(true, 32, 6), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(classifier->isCastAfterOp());
    // Two bits are dropped from signed sums; the sums reach 2559.9 > 2047.9.
    EXPECT_EQ(classifier->getRoundingModes(), (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR}));
    // The overflow mode comes from the output cast, the one step that can overflow, not from the
    // wrap given to the exact addition.
    EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_SATURATE);
    // Converting input 1 to sfix16_En4 first would drop its low bits.
    EXPECT_FALSE(classifier->isCastBeforeOp());
    EXPECT_EQ(classifier->getCBOFailCode(), AlgoClassifier::INPUT1_CAST_CHAIN);
    EXPECT_EQ(classifier->getInputDataType(1), DataType(fixdt(true, 16, 6)));
    EXPECT_EQ(classifier->getOutputDataType(), DataType(fixdt(true, 16, 4)));
}

// Both algorithms agree here because saturating the exact sum equals a saturating int8 addition:
// 100 + 100 = 200 ends as 127 either way. Integer sums drop no fraction bits, so nearest is
// equivalent to all the other modes.
TEST(AlgoClassifier, SaturatingOutputCastOfAnExactSum) {
    // A sum block: int8 + int8 in an int16 accumulator, output int8 saturated.
    AlgoClassifierBuilder builder = plain(int8, int8);
    builder.addOutputCast(int8, FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE);
    const auto classifier =
        builder.createAddAlgoClassifier(int16, FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE);
    EXPECT_TRUE(classifier->isCastAfterOp());
    EXPECT_TRUE(classifier->isCastBeforeOp());
    EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_SATURATE);
    EXPECT_EQ(classifier->getRoundingModes(), allModes);
}

TEST(AlgoClassifier, NarrowingInputCastIsCastBeforeOpWhenItIsTheOutputConversion) {
    // int16 saturated to int8, added to an int8 in int8.
    for (fxpModeOverflow operationOverflow : {FXP_OVERFLOW_SATURATE, FXP_OVERFLOW_WRAP}) {
        AlgoClassifierBuilder builder = plain(int16, int8);
        builder.addInputCastFront(0, int8, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
        const auto classifier =
            builder.createAddAlgoClassifier(int8, FXP_ROUND_FLOOR, operationOverflow);
        // The narrowing happens before the addition, so the sum of the original values is already
        // lost: an input of 300 enters it as 127. This holds for both overflow modes of the loop.
        EXPECT_EQ(classifier->getCAOFailCode(), AlgoClassifier::INPUT0_CAST_CHAIN);
        // With input 300 and 100 on the other side, the input cast gives 127 and the sum is 227. A
        // saturating operation ends at 127, a wrapping one at 227 - 256 = -29, so a wrapping int8
        // add cannot share the mode of a saturating input cast.
        if (operationOverflow == FXP_OVERFLOW_SATURATE) {
            EXPECT_TRUE(classifier->isCastBeforeOp());
            EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_SATURATE);
        } else {
            // The input saturates but the operation wraps: no single mode.
            EXPECT_EQ(classifier->getCBOFailCode(), AlgoClassifier::OPERATION_TYPE_MISMATCH);
        }
    }
}

// A reinterpretation keeps the stored integer and changes its scaling, so the value changes:
// stored 16 is 1.0 in sfix16_En4 and 16 as int16. Both inputs are scaled by 16 and the output by
// 1/16, so the factors cancel and the net operation is a plain addition of sfix16_En4 values.
TEST(AlgoClassifier, ReinterpretedStoredIntegersClassifyInTheInputsTypes) {
    // sfix16_En4 inputs reinterpreted as int16, widened to int32, added,
    // cast to int16 and reinterpreted back as sfix16_En4.
    const fxpDataTypeProp sfix16En4 = fixdt(true, 16, 4);
    AlgoClassifierBuilder builder = plain(sfix16En4, sfix16En4);
    for (int i = 0; i < 2; ++i) {
        // Front steps are put before those already present, so they are added in reverse: the cast
        // to int32 goes in first and the reinterpretation, which has to run before it, goes in
        // second.
        builder.addInputCastFront(i, int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
        builder.addInputReinterpFront(i, int16);
    }
    // Output steps are appended in the order they run, unlike the front steps of the inputs.
    builder.addOutputCast(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    builder.addOutputReinterp(sfix16En4);
    const auto classifier =
        builder.createAddAlgoClassifier(int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(classifier->isCastAfterOp());
    EXPECT_TRUE(classifier->isCastBeforeOp());
    EXPECT_EQ(classifier->getInputDataType(0), DataType(sfix16En4));
    EXPECT_EQ(classifier->getOutputDataType(), DataType(sfix16En4));
    EXPECT_EQ(classifier->getOverflowMode(), FXP_OVERFLOW_WRAP);
}

// Input 0 is multiplied by 16 while input 1 keeps its value, so the result is 16a + b. No pair of
// plain conversions around an addition computes that, and both algorithms fail with the same code.
TEST(AlgoClassifier, ReinterpretationOfOneSideOnlyScalesItsValues) {
    AlgoClassifierBuilder builder = plain(fixdt(true, 16, 4), int16);
    builder.addInputReinterpFront(0, int16);
    const auto classifier =
        builder.createAddAlgoClassifier(int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(classifier->getCAOFailCode(), AlgoClassifier::NON_UNIT_NET_SLOPE);
    EXPECT_EQ(classifier->getCBOFailCode(), AlgoClassifier::NON_UNIT_NET_SLOPE);
}

// The extremes of a difference come from opposite ends of the operands: 0 - 255 = -255 and 255 - 0
// = 255. Looking at the two maxima alone would give 0 and miss both limits.
TEST(AlgoClassifier, SubtractionRangeUsesBothEnds) {
    // uint8 - uint8 lies in [-255, 255]: exact in int16, not in uint8.
    const auto exact =
        plain(uint8, uint8).createMinusAlgoClassifier(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(exact->isCastAfterOp());
    const auto inPlace =
        plain(uint8, uint8).createMinusAlgoClassifier(uint8, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(inPlace->getCAOFailCode(), AlgoClassifier::NOT_IDEAL_ACCUMULATOR);
    // Subtracting in uint8 is not exact, but the inputs already have the output type, which is all
    // that cast before op asks for.
    EXPECT_TRUE(inPlace->isCastBeforeOp());
    // uint8 + uint8 reaches 510, beyond the 255 of int9.
    const auto nine =
        plain(uint8, uint8)
            .createAddAlgoClassifier(fixdt(true, 9, 0), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(nine->getCAOFailCode(), AlgoClassifier::NOT_IDEAL_ACCUMULATOR);
}

TEST(AlgoClassifier, KnownRangesMakeAnAccumulatorIdeal) {
    // int16 operands whose values are known to fit int8.
    AlgoClassifierBuilder builder;
    // The third argument is a type that bounds the values the input can take. Full int16 operands
    // could reach 65534 in magnitude or beyond, whereas int8-sized ones stay in [-256, 254] and
    // fit the int16 accumulator.
    builder.setInputType(0, int16, int8);
    builder.setInputType(1, int16, int8);
    const auto classifier =
        builder.createAddAlgoClassifier(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(classifier->isCastAfterOp());
    // The known range affects the analysis only; the reported input type remains the declared
    // int16.
    EXPECT_EQ(classifier->getInputDataType(0), DataType(int16));
}

// Both casts can change the sum: 40000 becomes 32767 in int16 and then 127 in int8. Cast after op
// allows for one conversion of the exact sum, so a chain with two value-changing steps is turned
// down.
TEST(AlgoClassifier, TwoValueChangingOutputCastsAreNoSingleConversion) {
    AlgoClassifierBuilder builder = plain(int16, int16);
    builder.addOutputCast(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    builder.addOutputCast(int8, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    const auto classifier =
        builder.createAddAlgoClassifier(int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(classifier->getCAOFailCode(), AlgoClassifier::OUTPUT_CAST_CHAIN);
    // Converting the int16 inputs to the int8 output first would change them.
    EXPECT_EQ(classifier->getCBOFailCode(), AlgoClassifier::INPUT0_CAST_CHAIN);
}

TEST(AlgoClassifier, ScalingFailures) {
    // Here the value is the stored integer plus 4. That constant does not cancel, since neither
    // the other input nor the int32 output carries a bias.
    const fxpDataTypeProp biased(FXP_DT_FIXPT, true, 16, 0, 1.0, 4.0);
    const auto bias =
        plain(biased, int16).createAddAlgoClassifier(int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(bias->getCAOFailCode(), AlgoClassifier::NON_ZERO_NET_BIAS);
    EXPECT_EQ(bias->getCBOFailCode(), AlgoClassifier::NON_ZERO_NET_BIAS);

    // The total slope is 1.5 * 2^1 = 3. Against operands and an output of slope 1 this leaves a
    // factor of 3 on one input.
    const fxpDataTypeProp slope3(FXP_DT_FIXPT, true, 16, 1, 1.5, 0.0);
    const auto slope =
        plain(slope3, int16).createAddAlgoClassifier(int32, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(slope->getCAOFailCode(), AlgoClassifier::NON_UNIT_NET_SLOPE);

    // The same slope adjustment everywhere is just a common factor.
    const auto common =
        plain(slope3, slope3)
            .createAddAlgoClassifier(fxpDataTypeProp(FXP_DT_FIXPT, true, 32, 1, 1.5, 0.0),
                                     FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    // With one slope throughout, 3a + 3b = 3(a + b), so stored integers are simply added and the
    // 32-bit word holds the sum.
    EXPECT_TRUE(common->isCastAfterOp());
}

TEST(AlgoClassifier, MissingOrUnanalysableTypesAreNotClassified) {
    AlgoClassifierBuilder builder;
    // Input 1 is left without a type, so neither algorithm can be judged. The modes reported are
    // then just the ones passed to the create call, with no claim that others are equivalent.
    builder.setInputType(0, int16);
    const auto missing =
        builder.createAddAlgoClassifier(int16, FXP_ROUND_ZERO, FXP_OVERFLOW_SATURATE);
    EXPECT_EQ(missing->getCAOFailCode(), AlgoClassifier::NOT_CLASSIFIED);
    EXPECT_EQ(missing->getCBOFailCode(), AlgoClassifier::NOT_CLASSIFIED);
    EXPECT_EQ(missing->getRoundingModes(), (Modes{FXP_ROUND_ZERO}));
    EXPECT_EQ(missing->getOverflowMode(), FXP_OVERFLOW_SATURATE);

    // A word length of zero describes no values to analyse, so a type that is present can still
    // end as not classified.
    const auto broken = plain(fxpDataTypeProp(true, 0, 0), int16)
                            .createAddAlgoClassifier(int16, FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(broken->getCAOFailCode(), AlgoClassifier::NOT_CLASSIFIED);
}

// A double sum is rounded, for example 2^53 + 1 gives 2^53, so a double accumulator is never
// treated as exact. Cast before op works, provided the inputs reach the output format without
// loss.
TEST(AlgoClassifier, FloatingPointIsCastBeforeOpInItsFormat) {
    const auto doubles =
        plain(dbl, dbl).createAddAlgoClassifier(dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(doubles->getCAOFailCode(), AlgoClassifier::NOT_IDEAL_ACCUMULATOR);
    EXPECT_TRUE(doubles->isCastBeforeOp());

    // int16 and single values all exist in double, so converting them first loses nothing.
    AlgoClassifierBuilder mixed = plain(int16, sgl);
    mixed.addInputCast(0, dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    mixed.addInputCast(1, dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(
        mixed.createAddAlgoClassifier(dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP)->isCastBeforeOp());

    // Through single and back: the output is a double, its values are not.
    AlgoClassifierBuilder narrowed = plain(dbl, dbl);
    // 0.1 shows the loss: narrowed to single and widened again, it is a different double. The
    // final type matches the output, yet the chain cannot be dropped.
    narrowed.addOutputCast(sgl, FXP_ROUND_NEAREST, FXP_OVERFLOW_WRAP);
    narrowed.addOutputCast(dbl, FXP_ROUND_NEAREST, FXP_OVERFLOW_WRAP);
    EXPECT_EQ(
        narrowed.createAddAlgoClassifier(dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP)->getCBOFailCode(),
        AlgoClassifier::OUTPUT_CAST_CHAIN);

    // int64 does not fit a double exactly.
    EXPECT_EQ(plain(fixdt(true, 64, 0), dbl)
                  .createAddAlgoClassifier(dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP)
                  ->getCBOFailCode(),
              AlgoClassifier::INPUT0_CAST_CHAIN);
}

// The index is checked on both sides, when the builder is filled and when the classifier is read,
// and in both cases a bad one throws instead of being clamped or ignored.
TEST(AlgoClassifierBuilder, InputIndexMustBeZeroOrOne) {
    AlgoClassifierBuilder builder;
    EXPECT_THROW(builder.setInputType(2, int16), std::out_of_range);
    EXPECT_THROW(builder.addInputCastFront(-1, int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP),
                 std::out_of_range);
    const auto classifier =
        plain(int8, int8).createAddAlgoClassifier(int16, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_THROW(classifier->getInputDataType(2), std::out_of_range);
}

} // namespace
