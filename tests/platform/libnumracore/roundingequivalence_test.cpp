/*
 * Checks the grouping of rounding modes from four facts about the values to be rounded, with no
 * types involved. The second argument is the mode that simplest stands for, so simplest appears in
 * whichever group holds floor here. The lists come back in the fixed order of allRoundingModes,
 * whatever mode was asked for.
 */
#include <libnumracore/roundingequivalence.h>

#include <gtest/gtest.h>

namespace {

using namespace FXPCORE;
using Modes = std::vector<fxpModeRounding>;

TEST(RoundingEquivalence, AllModesInTheirFixedOrder) {
    EXPECT_EQ(allRoundingModes(),
              (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_CEILING, FXP_ROUND_NEAREST,
                     FXP_ROUND_ZERO, FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT}));
}

struct Case {
    const char* name;
    RoundingFacts facts;
    fxpModeRounding mode;
    Modes expected;
};

class Equivalence : public ::testing::TestWithParam<Case> {};

TEST_P(Equivalence, MergesOnlyModesThatAgree) {
    const Case c = GetParam();
    EXPECT_EQ(equivalentRoundingModes(c.mode, FXP_ROUND_FLOOR, c.facts), c.expected) << c.name;
}

// The flags say, in order, whether rounding can change a value, whether the values are never
// negative, whether they are never positive, and whether ties can occur.
constexpr RoundingFacts exact{false, false, false, false};
constexpr RoundingFacts signedTies{true, false, false, true};
constexpr RoundingFacts signedNoTies{true, false, false, false};
constexpr RoundingFacts nonNegativeTies{true, true, false, true};
constexpr RoundingFacts nonPositiveTies{true, false, true, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, Equivalence,
    ::testing::Values(
        Case{"exact",
             exact,
             FXP_ROUND_CEILING,
             {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_CEILING, FXP_ROUND_NEAREST,
              FXP_ROUND_ZERO, FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT}},
        Case{"signed floor", signedTies, FXP_ROUND_FLOOR, {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR}},
        Case{"signed zero", signedTies, FXP_ROUND_ZERO, {FXP_ROUND_ZERO}},
        Case{"signed nearest", signedTies, FXP_ROUND_NEAREST, {FXP_ROUND_NEAREST}},
        Case{"no ties",
             signedNoTies,
             FXP_ROUND_CONVERGENT,
             {FXP_ROUND_NEAREST, FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT}},
        Case{"unsigned zero",
             nonNegativeTies,
             FXP_ROUND_ZERO,
             {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        Case{"unsigned round",
             nonNegativeTies,
             FXP_ROUND_NEAREST_QZ,
             {FXP_ROUND_NEAREST, FXP_ROUND_NEAREST_QZ}},
        Case{"nonpositive zero",
             nonPositiveTies,
             FXP_ROUND_ZERO,
             {FXP_ROUND_CEILING, FXP_ROUND_ZERO}},
        Case{"nonpositive nearest", nonPositiveTies, FXP_ROUND_NEAREST, {FXP_ROUND_NEAREST}}));

TEST(RoundingEquivalence, UnknownModeStandsAlone) {
    // The exact facts would put the known modes in one group, so this shows that an unknown value
    // is not merged.
    const auto odd = static_cast<fxpModeRounding>(11);
    EXPECT_EQ(equivalentRoundingModes(odd, FXP_ROUND_FLOOR, exact), (Modes{odd}));
}

} // namespace
