/*
 * Checks the predictions made for a cast from one data type to another: whether it can overflow,
 * whether it can round, whether it keeps values, and which rounding modes would give the same
 * results. An oracle is built from a client, the two types and the two modes, and is then only
 * queried. Answers are three-valued, with indeterminate for types that cannot be analysed. The
 * client settles what the simplest rounding mode stands for, and null selects the default, which
 * is floor for a cast.
 */
#include <libnumracore/castoracle.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using boost::logic::indeterminate;
using boost::logic::tribool;
using FXPCORE::CastOracle;
using Modes = std::vector<fxpModeRounding>;

fxpDataTypeProp fixdt(bool isSigned, int wordLength, int fractionLength) {
    return fxpDataTypeProp(isSigned, wordLength, -fractionLength);
}

// Takes the slope as one number, for example 3.0 or 0.5, and leaves the split into adjustment and
// exponent to normalizeScaling.
fxpDataTypeProp slopeBias(bool isSigned, int wordLength, double slope, double bias) {
    fxpDataTypeProp prop(FXP_DT_FIXPT, isSigned, wordLength, 0, slope, bias);
    prop.normalizeScaling();
    return prop;
}

// Only the mode tells the formats apart here, since single is given the same word length as
// double.
fxpDataTypeProp floating(int mode) {
    return fxpDataTypeProp(mode, true, 64, 0, 1.0, 0.0);
}

// Comparing a tribool yields another tribool, and indeterminate converts to false. An undecided
// answer therefore fails both isTrue and isFalse, so a test cannot pass by mistaking "unknown" for
// "no".
bool isTrue(tribool t) {
    return static_cast<bool>(t == true);
}
bool isFalse(tribool t) {
    return static_cast<bool>(t == false);
}

// Results are compared as vectors, so this is also the order in which the oracle has to return its
// modes.
const Modes allModes = {FXP_ROUND_SIMPLEST,  FXP_ROUND_FLOOR, FXP_ROUND_CEILING,
                        FXP_ROUND_NEAREST,   FXP_ROUND_ZERO,  FXP_ROUND_NEAREST_QZ,
                        FXP_ROUND_CONVERGENT};

// The two questions are independent: 100 overflows without rounding, while 1/16 rounds without
// overflowing. Either one is enough to make the cast change values.
TEST(CastOracle, NarrowingFixedPointCastCanOverflowAndRounds) {
    // sfix16_En4 holds [-2048, 2047.9375]; sfix8_En2 only [-32, 31.75].
    const CastOracle oracle(nullptr, fixdt(true, 16, 4), fixdt(true, 8, 2), FXP_ROUND_FLOOR,
                            FXP_OVERFLOW_SATURATE);
    EXPECT_TRUE(isTrue(oracle.CanOverflow()));
    EXPECT_TRUE(isTrue(oracle.CanRound()));
    EXPECT_TRUE(isFalse(oracle.isValuePreserving()));
    // Signed values with two dropped bits: only the simplest mode (floor for
    // a cast) matches floor.
    EXPECT_EQ(oracle.getEquivalentRoundingModes(), (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR}));
}

TEST(CastOracle, WideningIntegerCastKeepsEveryValue) {
    const CastOracle oracle(nullptr, fixdt(true, 8, 0), fixdt(true, 16, 0), FXP_ROUND_NEAREST,
                            FXP_OVERFLOW_SATURATE);
    EXPECT_TRUE(isFalse(oracle.CanOverflow()));
    EXPECT_TRUE(isFalse(oracle.CanRound()));
    EXPECT_TRUE(isTrue(oracle.isValuePreserving()));
    // If no value ever needs rounding, the requested nearest cannot be told apart from the other
    // modes, so the full list is returned.
    EXPECT_EQ(oracle.getEquivalentRoundingModes(), allModes);
}

TEST(CastOracle, SignedToUnsignedOfSameWidthOverflowsOnNegatives) {
    const CastOracle oracle(nullptr, fixdt(true, 8, 0), fixdt(false, 16, 0), FXP_ROUND_FLOOR,
                            FXP_OVERFLOW_WRAP);
    // The destination has 16 bits, so every nonnegative int8 value fits; negative ones such as -1
    // are the sole reason for the overflow, and widening an unsigned type further would not help.
    EXPECT_TRUE(isTrue(oracle.CanOverflow()));
    EXPECT_TRUE(isFalse(oracle.CanRound()));
}

// The expected list includes the requested mode itself and follows the fixed order of the modes.
struct EquivalenceCase {
    const char* name;
    fxpModeRounding mode;
    Modes expected;
};

class UnsignedRoundingEquivalence : public ::testing::TestWithParam<EquivalenceCase> {};

// ufix16_En4 to uint8: nonnegative values with ties (x.5 occurs).
TEST_P(UnsignedRoundingEquivalence, GroupsModesThatAgreeOnNonnegativeValues) {
    const EquivalenceCase c = GetParam();
    const CastOracle oracle(nullptr, fixdt(false, 16, 4), fixdt(false, 8, 0), c.mode,
                            FXP_OVERFLOW_WRAP);
    EXPECT_EQ(oracle.getEquivalentRoundingModes(), c.expected) << c.name;
}

// On nonnegative values floor and zero both drop the fraction, and simplest means floor here. Ties
// separate the rest: 2.5 goes to 3 under nearest and to 2 under convergent, while 3.5 goes to 4
// under both. Convergent thus matches neither floor nor nearest, and ceiling stands alone because
// it also lifts 2.25 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedRoundingEquivalence,
    ::testing::Values(
        EquivalenceCase{
            "floor", FXP_ROUND_FLOOR, {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        EquivalenceCase{
            "zero", FXP_ROUND_ZERO, {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        EquivalenceCase{
            "simplest", FXP_ROUND_SIMPLEST, {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        EquivalenceCase{"ceiling", FXP_ROUND_CEILING, {FXP_ROUND_CEILING}},
        EquivalenceCase{"nearest", FXP_ROUND_NEAREST, {FXP_ROUND_NEAREST, FXP_ROUND_NEAREST_QZ}},
        EquivalenceCase{"convergent", FXP_ROUND_CONVERGENT, {FXP_ROUND_CONVERGENT}}));

// The range check applies to the rounded value. Floor brings 127.5 back to 127, inside the range,
// but nearest and ceiling produce 128. Comparing the unrounded maximum with 127 would report an
// overflow in all four cases.
TEST(CastOracle, OverflowDependsOnTheRoundingMode) {
    // ufix8_En1 reaches 127.5; a 7-bit unsigned integer ends at 127.
    const fxpDataTypeProp source = fixdt(false, 8, 1);
    const fxpDataTypeProp destination = fixdt(false, 7, 0);
    EXPECT_TRUE(
        isFalse(CastOracle(nullptr, source, destination, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE)
                    .CanOverflow()));
    EXPECT_TRUE(
        isFalse(CastOracle(nullptr, source, destination, FXP_ROUND_SIMPLEST, FXP_OVERFLOW_SATURATE)
                    .CanOverflow()));
    EXPECT_TRUE(
        isTrue(CastOracle(nullptr, source, destination, FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE)
                   .CanOverflow()));
    EXPECT_TRUE(
        isTrue(CastOracle(nullptr, source, destination, FXP_ROUND_CEILING, FXP_OVERFLOW_SATURATE)
                   .CanOverflow()));
}

TEST(CastOracle, IntegerSlopeNeedsNoRounding) {
    // Slope 3: stored k becomes 3k on an integer axis.
    const fxpDataTypeProp slope3 = slopeBias(true, 8, 3.0, 0.0);
    const CastOracle wide(nullptr, slope3, fixdt(true, 16, 0), FXP_ROUND_NEAREST,
                          FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(isFalse(wide.CanRound()));
    EXPECT_TRUE(isFalse(wide.CanOverflow())); // [-384, 381]
    EXPECT_EQ(wide.getEquivalentRoundingModes(), allModes);
    // The integers are still exact, but 3 * 127 = 381 is beyond 127, so the narrower destination
    // overflows without any rounding.
    const CastOracle narrow(nullptr, slope3, fixdt(true, 8, 0), FXP_ROUND_NEAREST,
                            FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(isTrue(narrow.CanOverflow()));
}

TEST(CastOracle, ThirdsNeverTie) {
    // int8 to slope 3: positions k / 3 are never halfway, so the three
    // nearest modes agree; signed values keep floor and zero apart.
    const CastOracle oracle(nullptr, fixdt(true, 8, 0), slopeBias(true, 8, 3.0, 0.0),
                            FXP_ROUND_NEAREST, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(isTrue(oracle.CanRound()));
    // The fractions are 1/3 and 2/3, so nearest modes, which differ only in how they settle ties,
    // have nothing to disagree on.
    EXPECT_EQ(oracle.getEquivalentRoundingModes(),
              (Modes{FXP_ROUND_NEAREST, FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT}));
    const CastOracle floor(nullptr, fixdt(true, 8, 0), slopeBias(true, 8, 3.0, 0.0),
                           FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    // -1/3 becomes -1 under floor and 0 under zero, which keeps zero off this list.
    EXPECT_EQ(floor.getEquivalentRoundingModes(), (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR}));
}

TEST(CastOracle, HalfBiasAlwaysTies) {
    // uint8 with bias 0.5 to int16: every value is k + 0.5.
    const CastOracle oracle(nullptr, slopeBias(false, 8, 1.0, 0.5), fixdt(true, 16, 0),
                            FXP_ROUND_CONVERGENT, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(isTrue(oracle.CanRound()));
    // The largest value, 255.5, rounds to 256, which int16 holds easily.
    EXPECT_TRUE(isFalse(oracle.CanOverflow()));
    // 0.5 goes to 0 and 1.5 to 2, alternating between down and up. Floor gives 0 and 1, ceiling 1
    // and 2, so no other mode matches on all values.
    EXPECT_EQ(oracle.getEquivalentRoundingModes(), (Modes{FXP_ROUND_CONVERGENT}));
}

// With the bias gone on both sides, stored k simply becomes stored k in a wider word, so neither
// range nor step is a problem.
TEST(CastOracle, BiasesThatCancelKeepValues) {
    // Both biased by 10 with the same slope: stored integers map one to one.
    const CastOracle oracle(nullptr, slopeBias(false, 8, 0.5, 10.0),
                            slopeBias(false, 16, 0.5, 10.0), FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP);
    EXPECT_TRUE(isTrue(oracle.isValuePreserving()));
}

// Three records defeat the analysis in different ways: a slope of zero, an extreme word length and
// an unknown mode. The oracle answers indeterminate instead of throwing, and vouches for no
// rounding mode but the requested one.
TEST(CastOracle, IndeterminateWhereTheRecordCannotBeAnalysed) {
    const fxpDataTypeProp zeroSlope(FXP_DT_FIXPT, true, 16, 0, 0.0, 0.0);
    const fxpDataTypeProp huge(FXP_DT_FIXPT, true, 100000, 0, 1.0, 0.0);
    const fxpDataTypeProp unknownMode(9, true, 16, 0, 1.0, 0.0);
    for (const fxpDataTypeProp& odd : {zeroSlope, huge, unknownMode}) {
        const CastOracle oracle(nullptr, odd, fixdt(true, 16, 0), FXP_ROUND_ZERO,
                                FXP_OVERFLOW_SATURATE);
        EXPECT_TRUE(indeterminate(oracle.CanOverflow()));
        EXPECT_TRUE(indeterminate(oracle.CanRound()));
        EXPECT_EQ(oracle.getEquivalentRoundingModes(), (Modes{FXP_ROUND_ZERO}));
    }
}

TEST(CastOracle, FloatingPointCasts) {
    const fxpDataTypeProp dbl = floating(FXP_DT_DOUBLE);
    const fxpDataTypeProp sgl = floating(FXP_DT_SINGLE);

    const CastOracle intToDouble(nullptr, fixdt(true, 32, 0), dbl, FXP_ROUND_ZERO,
                                 FXP_OVERFLOW_WRAP);
    // 32 bits fit the 53 significant bits of a double, so the cast is exact and all modes agree.
    EXPECT_TRUE(isTrue(intToDouble.isValuePreserving()));
    EXPECT_EQ(intToDouble.getEquivalentRoundingModes(), allModes);

    const CastOracle longToDouble(nullptr, fixdt(true, 64, 0), dbl, FXP_ROUND_ZERO,
                                  FXP_OVERFLOW_WRAP);
    // The range of int64 is tiny next to that of a double, but 2^53 + 1 has no exact double. Since
    // rounding does occur, the oracle lists just the requested mode here and draws no
    // equivalences.
    EXPECT_TRUE(isFalse(longToDouble.CanOverflow()));
    EXPECT_TRUE(isTrue(longToDouble.CanRound()));
    EXPECT_EQ(longToDouble.getEquivalentRoundingModes(), (Modes{FXP_ROUND_ZERO}));

    EXPECT_TRUE(
        isTrue(CastOracle(nullptr, dbl, fixdt(true, 32, 0), FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP)
                   .CanOverflow()));
    // Every single value is a double, so widening cannot overflow; the opposite direction can, for
    // example with 1e300.
    EXPECT_TRUE(
        isFalse(CastOracle(nullptr, sgl, dbl, FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP).CanOverflow()));
    EXPECT_TRUE(
        isTrue(CastOracle(nullptr, dbl, sgl, FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP).CanOverflow()));
    // 2^200 does not fit a single.
    EXPECT_TRUE(
        isTrue(CastOracle(nullptr, fixdt(false, 8, -200), sgl, FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP)
                   .CanOverflow()));
}

TEST(CastOracle, ClientDecidesWhatSimplestMeans) {
    // Overriding the default client swaps the meaning of simplest from floor to ceiling. The list
    // then pairs simplest with ceiling, where the earlier signed casts paired it with floor.
    struct CeilingClient : FXPCORE::DefaultClientInterface {
        fxpModeRounding simplestRoundingForCast() const override { return FXP_ROUND_CEILING; }
    } client;
    // The oracle gets a pointer to the client, which is declared before it and so outlives it.
    const CastOracle oracle(&client, fixdt(true, 16, 4), fixdt(true, 16, 0), FXP_ROUND_SIMPLEST,
                            FXP_OVERFLOW_WRAP);
    EXPECT_EQ(oracle.getEquivalentRoundingModes(), (Modes{FXP_ROUND_SIMPLEST, FXP_ROUND_CEILING}));
}

} // namespace
