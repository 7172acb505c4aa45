/*
 * Checks which rounding modes give the same result for a division, given the types of numerator,
 * divisor and quotient. The equivalence tests compare the whole returned list, so the order of the
 * modes counts as well. For fixed-point types the groups follow from the sign that the quotient
 * can have.
 */
#include <libnumracore/divisionrounding.h>

#include <gtest/gtest.h>

namespace {

using namespace FXPCORE;
using Modes = std::vector<fxpModeRounding>;

TEST(DivisionRounding, SimplestMeansTowardZero) {
    EXPECT_EQ(resolveSimplestForDivision(nullptr), FXP_ROUND_ZERO);
}

TEST(DivisionRounding, UnsignedQuotientsMergeFloorAndZero) {
    const fxpDataTypeProp uint8(false, 8, 0);
    EXPECT_EQ(getEquivalentRoundingModesForDivision(nullptr, uint8, uint8, uint8, FXP_ROUND_FLOOR),
              (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO}));
    // On a tie such as 5 / 2 = 2.5 both modes give 3, while convergent gives 2 and so stays out.
    EXPECT_EQ(
        getEquivalentRoundingModesForDivision(nullptr, uint8, uint8, uint8, FXP_ROUND_NEAREST),
        (Modes{FXP_ROUND_NEAREST, FXP_ROUND_NEAREST_QZ}));
}

TEST(DivisionRounding, SignedQuotientsKeepFloorApart) {
    const fxpDataTypeProp int8(true, 8, 0);
    EXPECT_EQ(getEquivalentRoundingModesForDivision(nullptr, int8, int8, int8, FXP_ROUND_ZERO),
              (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_ZERO}));
    // -7 / 2 = -3.5 floors to -4 but truncates to -3, so floor cannot join the group of zero.
    EXPECT_EQ(getEquivalentRoundingModesForDivision(nullptr, int8, int8, int8, FXP_ROUND_FLOOR),
              (Modes{FXP_ROUND_FLOOR}));
}

TEST(DivisionRounding, NegativeDivisorMakesQuotientsNonpositive) {
    // uint8 over a divisor of [-8, -1] (slope 1, bias -9): quotients <= 0.
    const fxpDataTypeProp numerator(false, 8, 0);
    // Stored values 0 to 7 plus the bias of -8 give divisors from -8 to -1.
    const fxpDataTypeProp divisor(FXP_DT_FIXPT, false, 3, 0, 1.0, -8.0);
    EXPECT_EQ(getEquivalentRoundingModesForDivision(nullptr, numerator, divisor,
                                                    fxpDataTypeProp(true, 16, 0), FXP_ROUND_ZERO),
              (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_CEILING, FXP_ROUND_ZERO}));
}

TEST(DivisionRounding, FloatingTypesKeepTheirMode) {
    const fxpDataTypeProp dbl(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
    const fxpDataTypeProp int8(true, 8, 0);
    EXPECT_EQ(getEquivalentRoundingModesForDivision(nullptr, dbl, int8, int8, FXP_ROUND_FLOOR),
              (Modes{FXP_ROUND_FLOOR}));
}

} // namespace
