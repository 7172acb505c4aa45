/*
 * Checks how sum blocks are classified as cast-after-op (CAO), cast-before-op (CBO), both or
 * neither. Each test hands SumBlkClassifier the two input types, the accumulator type, the output
 * type, the math modes and two flags for the requested kinds, then calls classify() and only
 * afterwards reads the result modes and fail codes. In these tests fail code 7 accompanies a kind
 * that matched, while other values tell why a kind was rejected. The last test checks the mapping
 * from raw to reported codes on its own.
 */
#include "vek_utils/sumblkclassifier.h"

#include "platform/ondo/irfixture.h"

#include <libnumra/algoclassifier.h>

namespace {

using CG::AlgoClassifierAdapter;
using CG::SumBlkClassifier;
using CG::Type;
using Modes = std::vector<fxpModeRounding_tag>;

class SumBlkClassifierTest : public ondo_test::IrTest {
protected:
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }
    Type* int8() { return types->integerType(8, true); }
    Type* int16() { return types->integerType(16, true); }
};

TEST_F(SumBlkClassifierTest, WideningSumIsBothWithTheCastAfterOpModes) {
    // The first argument is true for a sum and false for a difference. The exact result of int8 +
    // int8 lies between -256 and 254, well inside int16, so casting before or after the addition
    // gives the same value.
    SumBlkClassifier classifier(true, int8(), int8(), int16(), int16(), FXP_ROUND_FLOOR,
                                FXP_OVERFLOW_SATURATE, true, true);
    EXPECT_EQ(classifier.classify(), AlgoClassifierAdapter::CODE_BOTH);
    // The exact int16 sum never rounds nor overflows.
    EXPECT_EQ(classifier.getResultOverflowMode(), CG::OVERFLOW_WRAP);
    // With nothing to round, each of the seven rounding modes gives the same result, so the full
    // set is reported.
    EXPECT_EQ(classifier.getResultRoundingModes().size(), 7u);
    EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO), 7u);
    EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO), 7u);
    EXPECT_EQ(classifier.getResultInputType(0), nullptr) << "no result types for a block";
    EXPECT_EQ(classifier.getResultOutputType(), nullptr);
}

TEST_F(SumBlkClassifierTest, RequestedKindsDecideTheCode) {
    // int8 - int8 stays within -255 to 255 and fits int16, so both kinds hold for these types and
    // the two flags alone decide the code.
    struct Case {
        bool cao;
        bool cbo;
        int32_t code;
    } const cases[] = {
        {false, false, AlgoClassifierAdapter::CODE_NONE},
        {true, false, AlgoClassifierAdapter::CODE_CAO},
        {false, true, AlgoClassifierAdapter::CODE_CBO},
        {true, true, AlgoClassifierAdapter::CODE_BOTH},
    };
    for (const Case& c : cases) {
        SumBlkClassifier classifier(false, int8(), int8(), int16(), int16(), FXP_ROUND_FLOOR,
                                    FXP_OVERFLOW_WRAP, c.cao, c.cbo);
        EXPECT_EQ(classifier.classify(), c.code) << "cao " << c.cao << " cbo " << c.cbo;
    }
}

TEST_F(SumBlkClassifierTest, NarrowAccumulatorIsCastBeforeOpOnlyWithItsFailCode) {
    // int16 + int16 in int16: what adding in the output type does, not exact.
    SumBlkClassifier classifier(true, int16(), int16(), int16(), int16(), FXP_ROUND_FLOOR,
                                FXP_OVERFLOW_SATURATE, true, true);
    // The exact sum runs from -65536 to 65534. For example 30000 + 10000 saturates to 32767 in the
    // accumulator, so there is no exact sum left to cast afterwards, and only the other kind
    // matches.
    EXPECT_EQ(classifier.classify(), AlgoClassifierAdapter::CODE_CBO);
    // Since the sum can overflow, the requested saturation has to survive in the result.
    EXPECT_EQ(classifier.getResultOverflowMode(), CG::OVERFLOW_SATURATE);
    EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO), 2u)
        << "not an ideal accumulator";
    EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO), 7u);
    // hasNext is not refreshed in the loop, so the break is what ends it after one reported
    // failure.
    for (bool hasNext = classifier.hasNextGroup(); hasNext;) {
        ADD_FAILURE() << "a sum block has no node groups";
        break;
    }
    // One cast is counted even though there is no group, while the group's input and output are
    // null.
    EXPECT_EQ(classifier.getGroupCastCount(), 1u);
    EXPECT_EQ(classifier.getGroupInput(0), nullptr);
    EXPECT_EQ(classifier.getGroupOutput(), nullptr);
}

TEST_F(SumBlkClassifierTest, DifferentlyScaledInputsAreCastAfterOpOnly) {
    // sfix16_En4 - sfix16_En6 exactly in sfix32_En6, then down to sfix16_En4:
    // converting input 1 to the output first would drop its low bits.
    SumBlkClassifier classifier(false, fixpt(true, 16, -4), fixpt(true, 16, -6),
                                fixpt(true, 32, -6), fixpt(true, 16, -4), FXP_ROUND_FLOOR,
                                FXP_OVERFLOW_SATURATE, true, true);
    // Take 1/16 - 1/64. The exact difference 3/64 floors to 0 in steps of 1/16. Casting input 1
    // first would floor it to 0 and give 1/16 instead.
    EXPECT_EQ(classifier.classify(), AlgoClassifierAdapter::CODE_CAO);
    EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO), 7u);
    EXPECT_NE(classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO), 7u);
    // The inputs reach about 2048 and 512 in magnitude, so a difference can come to about 2560 and
    // leave the output range of -2048 to 2047.9375.
    EXPECT_EQ(classifier.getResultOverflowMode(), CG::OVERFLOW_SATURATE);
}

TEST_F(SumBlkClassifierTest, TypesWithoutFixedPointPropertiesClassifyAsNone) {
    Type* pointer = types->pointerType(int16());
    // Each row puts the pointer in a different one of the four positions, so a classifier that
    // looked at only some of the types would fail a row.
    Type* const sides[][4] = {
        {pointer, int16(), int16(), int16()},
        {int16(), pointer, int16(), int16()},
        {int16(), int16(), pointer, int16()},
        {int16(), int16(), int16(), pointer},
    };
    for (const auto& side : sides) {
        SumBlkClassifier classifier(true, side[0], side[1], side[2], side[3], FXP_ROUND_FLOOR,
                                    FXP_OVERFLOW_WRAP, true, true);
        EXPECT_EQ(classifier.classify(), AlgoClassifierAdapter::CODE_NONE);
        // No codes were recorded: both report as "not classified".
        EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO), 6u);
        EXPECT_EQ(classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO), 6u);
    }
}

TEST_F(SumBlkClassifierTest, FloatingPointInputsReachTheAccumulatorThroughCasts) {
    Type* dbl = types->doubleType();
    Type* sgl = types->singleType();
    // Singles widened into a double accumulator keep their values.
    SumBlkClassifier widening(true, sgl, sgl, dbl, dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, true,
                              true);
    // Both kinds were requested, and only cast-before-op remains.
    EXPECT_EQ(widening.classify(), AlgoClassifierAdapter::CODE_CBO);
    EXPECT_EQ(widening.getFailCode(AlgoClassifierAdapter::KIND_CAO), 2u)
        << "floating-point sums are never exact";
    // Doubles narrowed into a single accumulator do not: the failure is the
    // cast below input 0, which only exists because the inputs are floating.
    SumBlkClassifier narrowing(true, dbl, dbl, sgl, dbl, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, true,
                               true);
    EXPECT_EQ(narrowing.classify(), AlgoClassifierAdapter::CODE_NONE);
    // Code 0 rather than 2 is what tells the failing input cast apart from a non-exact sum.
    EXPECT_EQ(narrowing.getFailCode(AlgoClassifierAdapter::KIND_CBO), 0u);
    // Fixed-point inputs get no such casts: int8 inputs into an int8
    // accumulator stay a non-exact sum.
    SumBlkClassifier fixedPoint(true, int8(), int8(), int8(), int16(), FXP_ROUND_FLOOR,
                                FXP_OVERFLOW_WRAP, true, false);
    // Only cast-after-op is requested here. 100 + 100 = 200 does not fit the int8 accumulator, and
    // with no second kind to fall back on the code is none.
    EXPECT_EQ(fixedPoint.classify(), AlgoClassifierAdapter::CODE_NONE);
    EXPECT_EQ(fixedPoint.getFailCode(AlgoClassifierAdapter::KIND_CAO), 2u);
}

TEST(AlgoClassifierAdapterFailCodes, RawCodesMapToReportedCodes) {
    // Raw codes 3 and 4 share the reported code 3, so from 4 upwards the reported code is one less
    // than the raw one: 5 becomes 4 and 8 becomes 7.
    const uint32_t reported[] = {0, 1, 2, 3, 3, 4, 5, 6, 7};
    for (int32_t raw = 0; raw < 9; ++raw) {
        EXPECT_EQ(AlgoClassifierAdapter::reportedFailCode(raw), reported[raw]) << raw;
    }
    // Values outside 0 to 8 give 6, the code also reported for types that could not be classified.
    EXPECT_EQ(AlgoClassifierAdapter::reportedFailCode(-1), 6u);
    EXPECT_EQ(AlgoClassifierAdapter::reportedFailCode(9), 6u);
}

} // namespace
