/*
 * Checks zentEqualWithinEps against a table of double pairs covering NaN, infinities, signed
 * zeros, subnormals and small relative differences. Each row is run in both argument orders, so
 * the comparison must be symmetric.
 */
#include <libzent/floatcompare.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

struct EpsCase {
    const char* what;
    double a;
    double b;
    bool equal;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows bracket the tolerance: at 1.0 a gap of 8 epsilon is still equal and 16 is not. It
// scales with the operands, since 2^-60 and 2^-61 differ although both are tiny. Near zero DBL_MIN
// counts as zero, but 1e-300 does not.
const EpsCase kCases[] = {
    {"identical", 1.5, 1.5, true},
    {"NaN against itself", kNaN, kNaN, false},
    {"NaN against a number", kNaN, 1.0, false},
    {"number against NaN", 0.0, kNaN, false},
    {"equal positive infinities", kInf, kInf, true},
    {"equal negative infinities", -kInf, -kInf, true},
    {"opposite infinities", kInf, -kInf, false},
    {"infinity against the largest double", kInf, DBL_MAX, false},
    {"largest doubles of opposite sign", DBL_MAX, -DBL_MAX, false},
    {"zero against negative zero", 0.0, -0.0, true},
    {"subnormal against zero", DBL_MIN / 4, 0.0, true},
    {"subnormals of opposite sign", DBL_MIN / 2, -DBL_MIN / 8, true},
    {"smallest normal against zero", DBL_MIN, 0.0, true},
    {"tiny normal against zero", 1e-300, 0.0, false},
    {"one ulp apart", 1.0, 1.0 + DBL_EPSILON, true},
    {"eight ulps apart", 1.0, 1.0 + 8 * DBL_EPSILON, true},
    {"sixteen ulps apart", 1.0, 1.0 + 16 * DBL_EPSILON, false},
    {"relative at a small scale", 0x1p-60, 0x1p-60 * (1.0 + 2 * DBL_EPSILON), true},
    {"different small values", 0x1p-60, 0x1p-61, false},
    {"a slope computed two ways", std::ldexp(0.75, -3), 0.1 * 0.9375, true},
    {"opposite signs", 1.0, -1.0, false},
};

TEST(ZentEqualWithinEps, Rule) {
    for (const EpsCase& c : kCases) {
        // The result is tested against 0, so any nonzero value counts as equal.
        EXPECT_EQ(zentEqualWithinEps(c.a, c.b) != 0, c.equal) << c.what;
        EXPECT_EQ(zentEqualWithinEps(c.b, c.a) != 0, c.equal) << c.what << " (swapped)";
    }
}

} // namespace
