/*
 * Checks the replacement of a net slope between two fixed-point types by a small integer fraction,
 * so that a cast can be computed as stored integer times numerator over denominator. The fixture
 * presets both values to 1.0, calls the function and leaves its outputs in members for the test to
 * read. On success the input record is rewritten to plain integer scaling; the refusal test checks
 * that inputs keep their state.
 */
#include <libnumra/fxpnetslope.h>

#include <gtest/gtest.h>

namespace {

using FXP::DataValue;
using FXP::MathMode;

class NetSlope : public ::testing::Test {
protected:
    // netInput is read and also overwritten, so each call needs a fresh record. Numerator and
    // denominator are reset every time, which keeps the results of an earlier call from passing
    // for new ones.
    bool compute(fxpDataTypeProp& netInput, const fxpDataTypeProp& netOutput) {
        numerator = DataValue::fromDouble(1.0);
        denominator = DataValue::fromDouble(1.0);
        return fxpCastCanComputNetSlopeViaRationalApproximation(
            properties, numerator, denominator, netOutput, netInput, choices, mayOverflow);
    }

    fxpBlockProperties properties{"cg_MOX"};
    MathMode choices{FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE};
    DataValue numerator;
    DataValue denominator;
    bool mayOverflow = false;
};

TEST_F(NetSlope, ThreeSixteenths) {
    // Net slope 1.5 * 2^-3 = 3/16.
    fxpDataTypeProp netInput(FXP_DT_FIXPT, true, 16, -3, 1.5, 0.0);
    ASSERT_TRUE(compute(netInput, fxpDataTypeProp(true, 16, 0)));
    EXPECT_EQ(numerator.toDouble(), 3.0);
    EXPECT_EQ(denominator.toDouble(), 16.0);
    // The integer types are as narrow as the values permit: 3 fits 2 unsigned bits and 16 needs 5.
    EXPECT_EQ(numerator.dataType(), FXP::DataType::integerT(false, 2));
    EXPECT_EQ(denominator.dataType(), FXP::DataType::integerT(false, 5));
    // The fraction now carries the whole slope, so the input record keeps its sign and word length
    // and has slope 1.
    EXPECT_EQ(netInput, fxpDataTypeProp(true, 16, 0));
    EXPECT_FALSE(mayOverflow); // |x| * 3/16 stays below 6144

    // The same slope with an 8-bit output: magnitudes up to 32768 * 3/16 = 6144 go well past 127,
    // so overflow is reported while the fraction is still found.
    fxpDataTypeProp again(FXP_DT_FIXPT, true, 16, -3, 1.5, 0.0);
    ASSERT_TRUE(compute(again, fxpDataTypeProp(true, 8, 0)));
    EXPECT_TRUE(mayOverflow);
}

TEST_F(NetSlope, RecoversTheFractionBehindRoundedSlopes) {
    // 0.3 / 0.1 in doubles is 2.9999999999999996; the fraction is 3/1.
    fxpDataTypeProp netInput;
    fxpDataTypeProp netOutput;
    // The slope of the second record is divided by that of the first, 0.3 / 0.1, which gives the
    // fraction 3/1.
    ASSERT_TRUE(fxpCastGetNetNominalDatatypes(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 0.1, 0.0),
                                              fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 0.3, 0.0),
                                              netInput, netOutput));
    ASSERT_TRUE(compute(netInput, netOutput));
    EXPECT_EQ(numerator.toDouble(), 3.0);
    EXPECT_EQ(denominator.toDouble(), 1.0);

    // The double 0.1 is not exactly one tenth either; the search has to settle on 1/10 instead of
    // the long binary fraction that the double really holds.
    fxpDataTypeProp tenth(FXP_DT_FIXPT, true, 16, 0, 0.1, 0.0);
    tenth.normalizeScaling();
    ASSERT_TRUE(compute(tenth, fxpDataTypeProp(true, 16, 0)));
    EXPECT_EQ(numerator.toDouble(), 1.0);
    EXPECT_EQ(denominator.toDouble(), 10.0);
}

TEST_F(NetSlope, RefusesWhatNoSmallFractionComputes) {
    const DataValue one = DataValue::fromDouble(1.0);
    // A net bias.
    fxpDataTypeProp biased(FXP_DT_FIXPT, true, 16, -3, 1.5, 2.0);
    EXPECT_FALSE(compute(biased, fxpDataTypeProp(true, 16, 0)));
    // A refusal must have no side effects: the record still has its bias and the numerator is
    // still the 1.0 set by the fixture, so a caller can go on with another method.
    EXPECT_EQ(biased, fxpDataTypeProp(FXP_DT_FIXPT, true, 16, -3, 1.5, 2.0));
    EXPECT_EQ(numerator, one);
    // An output that is not a plain integer.
    fxpDataTypeProp netInput(FXP_DT_FIXPT, true, 16, -3, 1.5, 0.0);
    // The slope is the same one that succeeded as 3/16 above; the output exponent of -2 alone
    // causes the refusal.
    EXPECT_FALSE(compute(netInput, fxpDataTypeProp(true, 16, -2)));
    // 2^-200 needs a denominator beyond 127 bits.
    fxpDataTypeProp tiny(true, 16, -200);
    EXPECT_FALSE(compute(tiny, fxpDataTypeProp(true, 16, 0)));
    EXPECT_EQ(tiny, fxpDataTypeProp(true, 16, -200));
}

} // namespace
