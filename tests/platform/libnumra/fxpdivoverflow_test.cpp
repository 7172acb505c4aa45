/*
 * Checks whether a fixed-point division can leave the range of its quotient type. A table of type
 * triples runs through both overloads of the function, which must agree; separate tests cover the
 * zero-divisor flag and types that cannot be analysed. The outcome depends on the extreme quotient
 * after rounding, so the same types can give different answers for different modes.
 */
#include <libnumra/fxpdivoverflow.h>

#include <gtest/gtest.h>

namespace {

// Negative fraction lengths are allowed: fixdt(false, 2, -1) has exponent 1, so its stored 0 to 3
// stand for 0, 2, 4 and 6.
fxpDataTypeProp fixdt(bool isSigned, int wordLength, int fractionLength) {
    return fxpDataTypeProp(isSigned, wordLength, -fractionLength);
}

// The name is printed when a row fails. The types stand in the order numerator, denominator,
// quotient, which matches the shorter overload but not the one that takes the quotient first.
struct Case {
    const char* name;
    fxpDataTypeProp numerator;
    fxpDataTypeProp denominator;
    fxpDataTypeProp quotient;
    fxpModeRounding rounding;
    bool expected;
};

class DivisionOverflow : public ::testing::TestWithParam<Case> {};

// The argument order differs between the two overloads while the three types are identical, so a
// mix-up compiles without complaint; running both against one expectation exposes it.
TEST_P(DivisionOverflow, WorstQuotientAgainstTheRange) {
    const Case& c = GetParam();
    bool divisorMayBeZero = false;
    EXPECT_EQ(
        isDivOverflowPossible(c.quotient, c.numerator, c.denominator, divisorMayBeZero, c.rounding),
        c.expected)
        << c.name;
    EXPECT_EQ(isDivOverflowPossible(c.numerator, c.denominator, c.quotient, c.rounding), c.expected)
        << c.name;
}

// The largest quotient comes from the smallest nonzero divisor; zero itself does not count as
// overflow, as uint8 by uint8 shows with 255 / 1 = 255. For sfix16_En4 by itself the extreme is
// 32768: sfix32_En16 ends just below that, while sfix32_En15 reaches almost 65536. In the ufix2_E1
// rows, nearest and ceiling lift 127.5 to 128, one more than int8 holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivisionOverflow,
    ::testing::Values(
        // -128 / -1 = 128 does not fit int8.
        Case{"int8 by int8", fixdt(true, 8, 0), fixdt(true, 8, 0), fixdt(true, 8, 0),
             FXP_ROUND_ZERO, true},
        Case{"int8 by uint8", fixdt(true, 8, 0), fixdt(false, 8, 0), fixdt(true, 8, 0),
             FXP_ROUND_ZERO, false},
        Case{"uint8 by uint8", fixdt(false, 8, 0), fixdt(false, 8, 0), fixdt(false, 8, 0),
             FXP_ROUND_FLOOR, false},
        // 2047.9375 / 0.0625 = 32767 and -2048 / -0.0625 = 32768.
        Case{"sfix16_En4 by itself into sfix32_En16", fixdt(true, 16, 4), fixdt(true, 16, 4),
             fixdt(true, 32, 16), FXP_ROUND_ZERO, true},
        Case{"sfix16_En4 by itself into sfix32_En15", fixdt(true, 16, 4), fixdt(true, 16, 4),
             fixdt(true, 32, 15), FXP_ROUND_ZERO, false},
        // The divisor ufix2_E1 takes 0, 2, 4, 6: 255 / 2 = 127.5 fits int8 only
        // when rounded down.
        Case{"uint8 by ufix2_E1, floor", fixdt(false, 8, 0), fixdt(false, 2, -1), fixdt(true, 8, 0),
             FXP_ROUND_FLOOR, false},
        Case{"uint8 by ufix2_E1, simplest", fixdt(false, 8, 0), fixdt(false, 2, -1),
             fixdt(true, 8, 0), FXP_ROUND_SIMPLEST, false},
        Case{"uint8 by ufix2_E1, nearest", fixdt(false, 8, 0), fixdt(false, 2, -1),
             fixdt(true, 8, 0), FXP_ROUND_NEAREST, true},
        Case{"uint8 by ufix2_E1, ceiling", fixdt(false, 8, 0), fixdt(false, 2, -1),
             fixdt(true, 8, 0), FXP_ROUND_CEILING, true}));

TEST(DivisionOverflow, ReportsAPossibleZeroDivisor) {
    // The flag is an output separate from the return value, which is ignored here. It is set to
    // the opposite of the expected result before each call, so a call that left it untouched would
    // fail the test.
    bool divisorMayBeZero = false;
    isDivOverflowPossible(fixdt(false, 8, 0), fixdt(false, 8, 0), fixdt(false, 8, 0),
                          divisorMayBeZero, FXP_ROUND_ZERO);
    EXPECT_TRUE(divisorMayBeZero);
    divisorMayBeZero = false;
    // Values 2, 4, 6, 8: never zero.
    isDivOverflowPossible(fixdt(false, 8, 0), fixdt(false, 8, 0),
                          fxpDataTypeProp(FXP_DT_FIXPT, false, 2, 1, 1.0, 2.0), divisorMayBeZero,
                          FXP_ROUND_ZERO);
    EXPECT_FALSE(divisorMayBeZero);
}

// When the range cannot be worked out, as with a double divisor or a word length of zero, the
// answer is true, so a caller never drops overflow handling on a mere guess.
TEST(DivisionOverflow, UndecidableCasesCountAsPossible) {
    const fxpDataTypeProp dbl(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
    EXPECT_TRUE(isDivOverflowPossible(fixdt(true, 8, 0), dbl, fixdt(true, 32, 0), FXP_ROUND_ZERO));
    EXPECT_TRUE(isDivOverflowPossible(fixdt(true, 8, 0), fixdt(true, 8, 0),
                                      fxpDataTypeProp(true, 0, 0), FXP_ROUND_ZERO));
}

} // namespace
