#include <tv_types/fxpdatatypeprop.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FxpDataTypeProp, DefaultIsSigned16BitInteger) {
    const fxpDataTypeProp prop;
    EXPECT_EQ(prop.mode, FXP_DT_FIXPT);
    EXPECT_TRUE(prop.isSigned);
    EXPECT_EQ(prop.wordLength, 16);
    EXPECT_EQ(prop.fixedExponent, 0);
    EXPECT_EQ(prop.slopeAdjustmentFactor, 1.0);
    EXPECT_EQ(prop.bias, 0.0);
    EXPECT_EQ(prop.reserved, 0);
    EXPECT_TRUE(prop.isInteger());
}

TEST(FxpDataTypeProp, BinaryPointConstructorKeepsTrivialScaling) {
    const fxpDataTypeProp prop(false, 12, -4);
    EXPECT_FALSE(prop.isSigned);
    EXPECT_EQ(prop.wordLength, 12);
    EXPECT_EQ(prop.fixedExponent, -4);
    EXPECT_TRUE(prop.hasTrivialScaling());
    EXPECT_FALSE(prop.isInteger());
}

struct NormalizeCase {
    double adjustment;
    int exponent;
    double expectedAdjustment;
    int expectedExponent;
};

class NormalizeScaling : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeScaling, MovesPowersOfTwoIntoTheExponent) {
    const NormalizeCase c = GetParam();
    fxpDataTypeProp prop(FXP_DT_FIXPT, true, 16, c.exponent, c.adjustment, 0.0);
    const long double slopeBefore = prop.slope();
    prop.normalizeScaling();
    EXPECT_EQ(prop.slopeAdjustmentFactor, c.expectedAdjustment);
    EXPECT_EQ(prop.fixedExponent, c.expectedExponent);
    EXPECT_EQ(prop.slope(), slopeBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeScaling,
                         ::testing::Values(NormalizeCase{1.0, -4, 1.0, -4},
                                           NormalizeCase{4.0, -4, 1.0, -2},
                                           NormalizeCase{3.0, 0, 1.5, 1},
                                           NormalizeCase{0.75, 2, 1.5, 1},
                                           NormalizeCase{0.1, 0, 1.6, -4}));

TEST(FxpDataTypeProp, NormalizeLeavesDegenerateFactors) {
    fxpDataTypeProp zero(FXP_DT_FIXPT, true, 16, 3, 0.0, 0.0);
    zero.normalizeScaling();
    EXPECT_EQ(zero.slopeAdjustmentFactor, 0.0);
    EXPECT_EQ(zero.fixedExponent, 3);

    fxpDataTypeProp infinite(FXP_DT_FIXPT, true, 16, 3, HUGE_VAL, 0.0);
    infinite.normalizeScaling();
    EXPECT_EQ(infinite.fixedExponent, 3);
}

TEST(FxpDataTypeProp, NormalizeDoesNotOverflowTheExponent) {
    fxpDataTypeProp prop(FXP_DT_FIXPT, true, 16, INT32_MAX, 4.0, 0.0);
    prop.normalizeScaling();
    EXPECT_EQ(prop.fixedExponent, INT32_MAX);
    EXPECT_EQ(prop.slopeAdjustmentFactor, 4.0);
}

TEST(FxpDataTypeProp, SetWordLengthKeepsScaling) {
    fxpDataTypeProp prop(FXP_DT_FIXPT, false, 12, -3, 1.25, 2.0);
    prop.setWordLength(32);
    EXPECT_EQ(prop.wordLength, 32);
    EXPECT_FALSE(prop.isSigned);
    EXPECT_EQ(prop.fixedExponent, -3);
    EXPECT_EQ(prop.slopeAdjustmentFactor, 1.25);
    EXPECT_EQ(prop.bias, 2.0);
}

TEST(FxpDataTypeProp, EqualityIgnoringModeComparesValuesNotSpelling) {
    const fxpDataTypeProp a(FXP_DT_FIXPT, true, 16, -2, 3.0, 0.5);
    const fxpDataTypeProp sameSlope(FXP_DT_FIXPT, true, 16, -1, 1.5, 0.5);
    fxpDataTypeProp otherMode = a;
    otherMode.mode = FXP_DT_SCALED_DOUBLE;
    EXPECT_TRUE(a.isEqualIgnoreMode(sameSlope));
    EXPECT_TRUE(a.isEqualIgnoreMode(otherMode));
    EXPECT_FALSE(a == otherMode);
    EXPECT_FALSE(a == sameSlope); // field by field the records differ

    fxpDataTypeProp differs = a;
    differs.bias = 0.0;
    EXPECT_FALSE(a.isEqualIgnoreMode(differs));
    differs = a;
    differs.isSigned = false;
    EXPECT_FALSE(a.isEqualIgnoreMode(differs));
    differs = a;
    differs.setWordLength(17);
    EXPECT_FALSE(a.isEqualIgnoreMode(differs));
}

TEST(FxpDataTypeProp, RealWorldRange) {
    const fxpDataTypeProp sfix16En4(true, 16, -4);
    EXPECT_EQ(sfix16En4.realWorldMin(), -2048.0L);
    EXPECT_EQ(sfix16En4.realWorldMax(), 2047.9375L);

    const fxpDataTypeProp uint8(false, 8, 0);
    EXPECT_EQ(uint8.storedIntegerMin(), 0.0L);
    EXPECT_EQ(uint8.storedIntegerMax(), 255.0L);

    const fxpDataTypeProp int64(true, 64, 0);
    EXPECT_EQ(int64.storedIntegerMin(), -9223372036854775808.0L);
    EXPECT_EQ(int64.storedIntegerMax(), 9223372036854775807.0L);

    // slope 0.5, bias 10: stored [0, 7] -> [10, 13.5]
    const fxpDataTypeProp biased(FXP_DT_FIXPT, false, 3, -1, 1.0, 10.0);
    EXPECT_EQ(biased.realWorldMin(), 10.0L);
    EXPECT_EQ(biased.realWorldMax(), 13.5L);
}

} // namespace
