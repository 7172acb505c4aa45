#include <ondo_support/range.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using CG::Range;

constexpr double inf = std::numeric_limits<double>::infinity();

void expectRange(const Range& range, double lower, double upper, bool integral) {
    EXPECT_FALSE(range.contains_no_value());
    EXPECT_EQ(range.lower(), lower);
    EXPECT_EQ(range.upper(), upper);
    EXPECT_EQ(range.is_integral(), integral);
}

Range integral(double lower, double upper) {
    return Range(lower, upper, true);
}

TEST(Range, UnknownSaysNothing) {
    const Range unknown = Range::unknown();
    expectRange(unknown, -inf, inf, false);
    EXPECT_FALSE(unknown.is_finite());
    EXPECT_TRUE(unknown.contains(integral(-5, 5)));
    EXPECT_TRUE(Range(std::nan("")).equals(unknown));
    EXPECT_TRUE(Range(std::nan(""), 3.0).equals(unknown));
}

TEST(Range, PointsAndIntervals) {
    expectRange(Range(5.0), 5.0, 5.0, true);
    expectRange(Range(2.7), 2.7, 2.7, false);
    EXPECT_TRUE(Range(5.0).is_finite());
    // Integral bounds move inward to whole numbers.
    expectRange(Range(1.5, 4.5, true), 2.0, 4.0, true);
    EXPECT_TRUE(Range(3.0, 2.0).contains_no_value());
    EXPECT_TRUE(Range(1.2, 1.8, true).contains_no_value());
    EXPECT_FALSE(Range::noValue().is_finite());
}

TEST(Range, OfDataType) {
    expectRange(Range::ofDataType(fxpDataTypeProp(true, 16, 0)), -32768, 32767, true);
    expectRange(Range::ofDataType(fxpDataTypeProp(false, 8, 0)), 0, 255, true);
    expectRange(Range::ofDataType(fxpDataTypeProp(true, 16, -4)), -2048, 2047.9375, false);
    // Slope 3 keeps whole numbers: [-384, 381].
    expectRange(Range::ofDataType(fxpDataTypeProp(FXP_DT_FIXPT, true, 8, 1, 1.5, 0.0)), -384, 381,
                true);
    // Bounds beyond doubles round outward.
    expectRange(Range::ofDataType(fxpDataTypeProp(true, 64, 0)), -9223372036854775808.0,
                9223372036854775808.0, true);
    expectRange(Range::ofDataType(fxpDataTypeProp(false, 64, 0)), 0, 18446744073709551616.0, true);
    EXPECT_TRUE(Range::ofDataType(fxpDataTypeProp(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0))
                    .equals(Range::unknown()));
}

TEST(Range, Plus) {
    expectRange(Range::r_plus(integral(0, 255), integral(0, 255)), 0, 510, true);
    expectRange(Range::r_plus(Range(-inf, 5.0), integral(1, 2)), -inf, 7, false);
    expectRange(Range::r_plus(Range(-inf, 3.0), Range(5.0, inf)), -inf, inf, false);
    // 2^53 + 1 is no double: the upper bound goes up, not down.
    const double big = 9007199254740992.0;
    expectRange(Range::r_plus(integral(0, big), integral(0, 1)), 0, big + 2, true);
    const Range tenths = Range::r_plus(Range(0.1), Range(0.2));
    EXPECT_EQ(tenths.lower(), 0.3);
    EXPECT_EQ(tenths.upper(), 0.30000000000000004);
    // Finite bounds that overflow the doubles stay sound.
    const double huge = std::numeric_limits<double>::max();
    expectRange(Range::r_plus(Range(huge), Range(huge)), huge, inf, true);
}

TEST(Range, MinusAndNegate) {
    expectRange(Range::r_minus(integral(0, 255), integral(0, 255)), -255, 255, true);
    expectRange(Range::r_minus(integral(10, 20), Range(1.0, inf)), -inf, 19, false);
    expectRange(Range::r_negate(Range(1.0, inf)), -inf, -1, false);
}

TEST(Range, Times) {
    expectRange(Range::r_times(integral(-3, 2), integral(4, 5)), -15, 10, true);
    expectRange(Range::r_times(integral(0, 0), Range::unknown()), 0, 0, false);
    expectRange(Range::r_times(Range(-inf, -1.0), Range(-inf, -1.0)), 1, inf, false);
    expectRange(Range::r_times(integral(1, 2), Range(-inf, 3.0)), -inf, 6, false);
    const Range third = Range::r_times(Range(0.1), Range(3.0));
    EXPECT_LT(third.lower(), third.upper()); // 0.1 * 3 is not a double
    EXPECT_TRUE(third.contains(0.30000000000000004));
    const double huge = std::numeric_limits<double>::max();
    expectRange(Range::r_times(Range(huge), Range(10.0)), huge, inf, true);
}

TEST(Range, Divide) {
    expectRange(Range::r_divide(Range(1.0, 10.0), Range(2.0, 4.0)), 0.25, 5, false);
    // Whole quotients however they are rounded: 7 / 2 gives 3 or 4.
    expectRange(Range::r_divide(integral(7, 7), integral(2, 2)), 3, 4, true);
    expectRange(Range::r_divide(integral(-7, 7), integral(2, 2)), -4, 4, true);
    expectRange(Range::r_divide(integral(1, 10), integral(-2, -1)), -10, 0, true);
    EXPECT_TRUE(Range::r_divide(integral(1, 2), integral(-1, 1)).equals(Range::unknown()));
    EXPECT_TRUE(Range::r_divide(integral(1, 2), integral(0, 3)).equals(Range::unknown()));
    const Range third = Range::r_divide(Range(1.0), Range(3.0));
    EXPECT_LT(third.lower(), third.upper());
    EXPECT_TRUE(third.contains(1.0 / 3.0));
    expectRange(Range::r_divide(Range(1.0, inf), Range(2.0, inf)), 0, inf, false);
    expectRange(Range::r_divide(Range(1.0, inf), Range(-inf, -2.0)), -inf, 0, false);
}

TEST(Range, IntersectAndUnion) {
    expectRange(Range::r_intersect(integral(0, 10), integral(5, 20)), 5, 10, true);
    EXPECT_TRUE(Range::r_intersect(integral(0, 10), integral(11, 20)).contains_no_value());
    // Whole values stay whole wherever they are cut.
    expectRange(Range::r_intersect(Range(0.5, 3.5), integral(0, 10)), 1, 3, true);
    expectRange(Range::r_intersect(Range::unknown(), Range(-inf, 4.0)), -inf, 4, false);
    expectRange(Range::r_union(integral(0, 1), integral(5, 6)), 0, 6, true);
    expectRange(Range::r_union(integral(0, 1), Range(2.5)), 0, 2.5, false);
    expectRange(Range::r_union(Range::noValue(), integral(3, 4)), 3, 4, true);
}

TEST(Range, ContainsAndEquals) {
    EXPECT_TRUE(integral(0, 255).contains(integral(0, 200)));
    EXPECT_FALSE(integral(0, 255).contains(integral(-1, 3)));
    EXPECT_TRUE(integral(0, 255).contains(Range::noValue()));
    EXPECT_FALSE(Range::noValue().contains(integral(0, 0)));
    EXPECT_TRUE(Range::noValue().contains(Range::noValue()));
    EXPECT_FALSE(Range::noValue().contains(0.0));
    EXPECT_TRUE(integral(0, 255).equals(integral(0, 255)));
    EXPECT_FALSE(integral(0, 255).equals(Range(0.0, 255.0)));
    EXPECT_TRUE(Range(3.0, 2.0).equals(Range::noValue()));
}

TEST(Range, NoValueSpreadsThroughArithmetic) {
    const Range none = Range::noValue();
    const Range some = integral(1, 2);
    EXPECT_TRUE(Range::r_plus(none, some).contains_no_value());
    EXPECT_TRUE(Range::r_minus(some, none).contains_no_value());
    EXPECT_TRUE(Range::r_times(none, some).contains_no_value());
    EXPECT_TRUE(Range::r_divide(some, none).contains_no_value());
    EXPECT_TRUE(Range::r_negate(none).contains_no_value());
    EXPECT_TRUE(Range::r_intersect(none, some).contains_no_value());
}

} // namespace
