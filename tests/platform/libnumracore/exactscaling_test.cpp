/*
 * Checks exact rational arithmetic on fixed-point scalings: turning doubles into rationals,
 * rounding rationals to integers or outward to doubles, reading the value range of a type and
 * finding ties. Results are compared without tolerance, so a single lost bit fails a test.
 * Conversions that can refuse their input return a result that tests as false, which is how the
 * rejection cases are written.
 */
#include <libnumracore/exactscaling.h>
#include <libnumracore/halfwaypoints.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace FXPCORE;

struct RoundingCase {
    double value;
    int zero, nearest, ceiling, floor, nearestQz, convergent;
};

class RoundToInteger : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundToInteger, EveryModeOnTiesAndNonTies) {
    const RoundingCase c = GetParam();
    const Rational value = *exactRational(c.value);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_ZERO), c.zero);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_NEAREST), c.nearest);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_CEILING), c.ceiling);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_FLOOR), c.floor);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_NEAREST_QZ), c.nearestQz);
    EXPECT_EQ(roundToInteger(value, FXP_ROUND_CONVERGENT), c.convergent);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToInteger,
                         ::testing::Values(RoundingCase{2.5, 2, 3, 3, 2, 3, 2},
                                           RoundingCase{1.5, 1, 2, 2, 1, 2, 2},
                                           RoundingCase{0.5, 0, 1, 1, 0, 1, 0},
                                           RoundingCase{-0.5, 0, 0, 0, -1, -1, 0},
                                           RoundingCase{-1.5, -1, -1, -1, -2, -2, -2},
                                           RoundingCase{-2.5, -2, -2, -2, -3, -3, -2},
                                           RoundingCase{1.25, 1, 1, 2, 1, 1, 1},
                                           RoundingCase{-1.75, -1, -2, -1, -2, -2, -2},
                                           RoundingCase{3.0, 3, 3, 3, 3, 3, 3}));

TEST(ExactRational, IsTheDoubleItself) {
    // 0.1 has no finite binary form; the nearest double is this integer over 2^55, and a result of
    // 1/10 would mean that the value had been altered.
    EXPECT_EQ(*exactRational(0.1), Rational(BigInt(3602879701896397), BigInt(1) << 55));
    EXPECT_EQ(*exactRational(-0.375), Rational(-3, 8));
    EXPECT_EQ(*exactRational(std::ldexp(1.0, 1000)), powerOfTwo(1000));
    EXPECT_FALSE(exactRational(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(exactRational(std::nan("")));
}

TEST(DoubleBounds, RoundOutwardToNeighbouringDoubles) {
    const Rational int64Max = Rational(BigInt(9223372036854775807LL));
    // 2^63 - 1 is no double: just below 2^63 the doubles are 1024 apart, so its neighbours are
    // 2^63 and 2^63 - 1024.
    EXPECT_EQ(doubleAtOrAbove(int64Max), 9223372036854775808.0);
    EXPECT_EQ(doubleAtOrBelow(int64Max), 9223372036854774784.0);
    // The double -1.0 / 3.0 lies slightly above -1/3, so the bound is one step further down.
    EXPECT_EQ(doubleAtOrBelow(Rational(-1, 3)), std::nextafter(-1.0 / 3.0, -1.0));
    EXPECT_EQ(doubleAtOrAbove(Rational(1, 4)), 0.25);
    // Outside the range of double the bounds stay on their own side: 2^2000 lies between the
    // largest finite double and infinity, 2^-2000 between zero and the smallest denormal.
    EXPECT_EQ(doubleAtOrAbove(powerOfTwo(2000)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(doubleAtOrBelow(powerOfTwo(2000)), std::numeric_limits<double>::max());
    EXPECT_EQ(doubleAtOrAbove(powerOfTwo(-2000)), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(doubleAtOrBelow(powerOfTwo(-2000)), 0.0);
}

TEST(ExactScaling, ValueSetOfFixedPointTypes) {
    const auto sfix16En4 = ExactScaling::of(fxpDataTypeProp(true, 16, -4));
    ASSERT_TRUE(sfix16En4);
    // The slope is 2^-4, so the stored range -32768 to 32767 becomes -2048 to 32767/16.
    EXPECT_EQ(sfix16En4->realMin(), Rational(-2048));
    EXPECT_EQ(sfix16En4->realMax(), Rational(32767, 16));
    EXPECT_FALSE(sfix16En4->isIntegral());

    const auto uint64 = ExactScaling::of(fxpDataTypeProp(false, 64, 0));
    ASSERT_TRUE(uint64);
    EXPECT_EQ(uint64->storedMax(), (BigInt(1) << 64) - 1);
    EXPECT_TRUE(uint64->isIntegral());

    // slope 0.5, bias 10.25: not whole numbers; slope 2, bias 3: whole.
    EXPECT_FALSE(
        ExactScaling::of(fxpDataTypeProp(FXP_DT_FIXPT, true, 8, -1, 1.0, 10.25))->isIntegral());
    EXPECT_TRUE(
        ExactScaling::of(fxpDataTypeProp(FXP_DT_FIXPT, true, 8, 1, 1.0, 3.0))->isIntegral());
}

TEST(ExactScaling, RejectsRecordsItCannotRepresent) {
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0)));
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(true, 0, 0)));
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(true, maxExactWordLength + 1, 0)));
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(true, 16, INT32_MIN)));
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, -1.0, 0.0)));
    EXPECT_FALSE(ExactScaling::of(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 1.0, HUGE_VAL)));
}

struct HalfwayCase {
    Rational ratio;
    Rational offset;
    int kmin, kmax;
    bool expected;
};

class HalfwayPoints : public ::testing::TestWithParam<HalfwayCase> {};

TEST_P(HalfwayPoints, FindsExactTiesInTheRange) {
    const HalfwayCase c = GetParam();
    EXPECT_EQ(hasHalfwayPoint(c.ratio, c.offset, c.kmin, c.kmax), c.expected);
}

// A tie needs ratio * k + offset to be an integer plus 1/2 for a whole k from kmin to kmax, both
// included. With 2/3 and 1/6, k = 0, 1, 2 gives 1/6, 5/6 and 3/2, so only the range that reaches 2
// has one. With 1/3 no k works, since 2k would have to be odd.
INSTANTIATE_TEST_SUITE_P(
    Cases, HalfwayPoints,
    ::testing::Values(HalfwayCase{Rational(1, 2), Rational(0), 0, 0, false},
                      HalfwayCase{Rational(1, 2), Rational(0), 0, 1, true},
                      HalfwayCase{Rational(1, 16), Rational(0), 0, 7, false},
                      HalfwayCase{Rational(1, 16), Rational(0), -8, 7, true},
                      HalfwayCase{Rational(1, 3), Rational(0), -100, 100, false},
                      HalfwayCase{Rational(2, 3), Rational(1, 6), 0, 1, false},
                      HalfwayCase{Rational(2, 3), Rational(1, 6), 0, 2, true},
                      HalfwayCase{Rational(1), Rational(1, 2), 5, 5, true},
                      HalfwayCase{Rational(1), Rational(1, 4), -50, 50, false}));

} // namespace
