/*
 * Checks whether one data type can represent every value of another, which is what makes a
 * conversion between them lossless. Rows of superset, subset and expected answer are fed to a
 * single parameterised test, grouped by binary-point, slope-and-bias and floating-point types. A
 * superset has to cover the range of the other type and also hit each of its steps, and rows fail
 * on either ground.
 */
#include <libnumra/fxpsupersets.h>

#include <gtest/gtest.h>

namespace {

fxpDataTypeProp fixdt(bool isSigned, int wordLength, int fractionLength) {
    return fxpDataTypeProp(isSigned, wordLength, -fractionLength);
}

// The whole slope is passed with exponent 0, and normalizeScaling then brings it into the record's
// usual form. Slopes such as 3.0 can thus be written directly in the tables.
fxpDataTypeProp slopeBias(bool isSigned, int wordLength, double slope, double bias) {
    fxpDataTypeProp prop(FXP_DT_FIXPT, isSigned, wordLength, 0, slope, bias);
    prop.normalizeScaling();
    return prop;
}

// The word length is 64 for single and half too, so the rows below rely on the mode alone to
// decide the format.
fxpDataTypeProp floating(int mode) {
    return fxpDataTypeProp(mode, true, 64, 0, 1.0, 0.0);
}

// The superset comes first. The relation is not symmetric, and several pairs appear in both
// directions with opposite answers.
struct Case {
    const char* name;
    fxpDataTypeProp superset;
    fxpDataTypeProp subset;
    bool expected;
};

class Supersets : public ::testing::TestWithParam<Case> {};

TEST_P(Supersets, EveryValueOfTheSubsetIsRepresentable) {
    const Case& c = GetParam();
    EXPECT_EQ(fxpDataTypeSupersetsDataType(c.superset, c.subset), c.expected) << c.name;
}

// Signedness costs a bit: uint8 reaches 255, which int9 just holds and int8, ending at 127, does
// not. No unsigned type holds int8, whatever its width, because of the negative values. In the
// last row ufix8_E2 has the larger range but only multiples of 4, so 1 is missing.
INSTANTIATE_TEST_SUITE_P(
    FixedPoint, Supersets,
    ::testing::Values(
        // [-2048, 2047.9375] step 1/16 holds [-32, 31.75] step 1/4.
        Case{"sfix16_En4 holds sfix8_En2", fixdt(true, 16, 4), fixdt(true, 8, 2), true},
        Case{"sfix8_En2 lacks sfix16_En4", fixdt(true, 8, 2), fixdt(true, 16, 4), false},
        // Range fits but 1/16 steps are not on a 1/4 grid.
        Case{"sfix16_En2 lacks sfix8_En4", fixdt(true, 16, 2), fixdt(true, 8, 4), false},
        Case{"int16 holds int8", fixdt(true, 16, 0), fixdt(true, 8, 0), true},
        Case{"int8 lacks int16", fixdt(true, 8, 0), fixdt(true, 16, 0), false},
        Case{"int16 holds uint8", fixdt(true, 16, 0), fixdt(false, 8, 0), true},
        Case{"int9 holds uint8", fixdt(true, 9, 0), fixdt(false, 8, 0), true},
        Case{"int8 lacks uint8", fixdt(true, 8, 0), fixdt(false, 8, 0), false},
        Case{"uint16 lacks int8", fixdt(false, 16, 0), fixdt(true, 8, 0), false},
        Case{"a type holds itself", fixdt(true, 16, 4), fixdt(true, 16, 4), true},
        // ufix8_E2 holds 0, 4, ..., 1020: all in int16.
        Case{"int16 holds ufix8_E2", fixdt(true, 16, 0), fixdt(false, 8, -2), true},
        Case{"ufix8_E2 lacks uint8", fixdt(false, 8, -2), fixdt(false, 8, 0), false}));

// A value fits if it lands on a stored integer of the superset. Slope 3 misses 1, while 3k = 1.5 *
// 2k lands on the finer slope. With bias 0.5 each value is (2k + 1) / 2, on the grid of sfix16_En1
// but between the integers. Under a bias of 10, uint8 values are stored as v - 10, from -10 to
// 245, hence the signed superset.
INSTANTIATE_TEST_SUITE_P(
    SlopeAndBias, Supersets,
    ::testing::Values(
        // Slope 3: int8 values are -384, ..., 381 in steps of 3.
        Case{"int16 holds slope 3", fixdt(true, 16, 0), slopeBias(true, 8, 3.0, 0.0), true},
        Case{"slope 3 lacks int8", slopeBias(true, 16, 3.0, 0.0), fixdt(true, 8, 0), false},
        Case{"slope 1.5 holds slope 3", slopeBias(true, 16, 1.5, 0.0), slopeBias(true, 8, 3.0, 0.0),
             true},
        // Bias 0.5: the values 0.5, ..., 255.5.
        Case{"sfix16_En1 holds half-biased uint8", fixdt(true, 16, 1),
             slopeBias(false, 8, 1.0, 0.5), true},
        Case{"int16 lacks half-biased uint8", fixdt(true, 16, 0), slopeBias(false, 8, 1.0, 0.5),
             false},
        Case{"equal biases cancel", slopeBias(false, 16, 0.5, 10.0), slopeBias(false, 8, 0.5, 10.0),
             true},
        Case{"biased by 10 holds uint8 shifted", slopeBias(true, 16, 1.0, 10.0), fixdt(false, 8, 0),
             true}));

// What counts is the number of significant bits: 53 in a double, 24 in a single and 11 in a half.
// int54 still fits a double since its one extra magnitude, 2^53, is a power of two, whereas uint54
// contains 2^53 + 1. The subnormal rows test the lower end: steps of 2^-1074 exist in a double,
// steps of 2^-1075 do not. int32 lacks single because of fractions like 0.5.
INSTANTIATE_TEST_SUITE_P(
    FloatingPoint, Supersets,
    ::testing::Values(
        Case{"double holds int32", floating(FXP_DT_DOUBLE), fixdt(true, 32, 0), true},
        Case{"double lacks int64", floating(FXP_DT_DOUBLE), fixdt(true, 64, 0), false},
        Case{"double holds uint53", floating(FXP_DT_DOUBLE), fixdt(false, 53, 0), true},
        Case{"double holds int54", floating(FXP_DT_DOUBLE), fixdt(true, 54, 0), true},
        Case{"double lacks uint54", floating(FXP_DT_DOUBLE), fixdt(false, 54, 0), false},
        Case{"single holds int16", floating(FXP_DT_SINGLE), fixdt(true, 16, 0), true},
        Case{"single lacks int32", floating(FXP_DT_SINGLE), fixdt(true, 32, 0), false},
        Case{"half holds int8", floating(FXP_DT_HALF), fixdt(true, 8, 0), true},
        Case{"double reaches the smallest subnormal", floating(FXP_DT_DOUBLE), fixdt(true, 8, 1074),
             true},
        Case{"double cannot go below it", floating(FXP_DT_DOUBLE), fixdt(true, 8, 1075), false},
        Case{"double lacks tenths", floating(FXP_DT_DOUBLE), slopeBias(true, 8, 0.1, 0.0), false},
        Case{"double holds single", floating(FXP_DT_DOUBLE), floating(FXP_DT_SINGLE), true},
        Case{"single lacks double", floating(FXP_DT_SINGLE), floating(FXP_DT_DOUBLE), false},
        Case{"int32 lacks single", fixdt(true, 32, 0), floating(FXP_DT_SINGLE), false},
        Case{"unknown mode holds nothing", fxpDataTypeProp(9, true, 64, 0, 1.0, 0.0),
             fixdt(true, 8, 0), false}));

} // namespace
