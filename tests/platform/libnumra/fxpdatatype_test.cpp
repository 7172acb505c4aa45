/*
 * Checks the value types that wrap a data type record, a number stored in such a type, and the
 * properties of a block. A DataType answers questions about its record, and a DataValue turns a
 * double or a stored integer into a value of that type under a rounding and overflow mode.
 * Expected numbers are compared exactly, not within a tolerance, since each result is fully
 * determined by the type and the mode.
 */
#include <libnumra/fxpblockproperties.h>
#include <libnumra/fxpdatatype.h>
#include <libnumra/fxpdatavalue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using FXP::DataType;
using FXP::DataValue;
using FXP::MathMode;

TEST(DataType, FixptTCarriesTheRecord) {
    // The factory takes the slope adjustment before the exponent, whereas the record constructor
    // used below takes the exponent first. Swapping 1.25 and -3 would still compile, with a silent
    // conversion at most.
    const DataType type = DataType::fixptT(false, 12, 1.25, -3, 0.5);
    EXPECT_TRUE(type.isTrueFixpt());
    EXPECT_FALSE(type.isTrivialFixpt());
    EXPECT_FALSE(type.isSigned());
    EXPECT_EQ(type.wordLength(), 12);
    EXPECT_EQ(type.fixedExponent(), -3);
    EXPECT_EQ(type.fractionLength(), 3);
    EXPECT_EQ(type.slopeAdjustmentFactor(), 1.25);
    EXPECT_EQ(type.bias(), 0.5);
    // The full slope combines both parts: 1.25 * 2^-3 = 0.15625.
    EXPECT_EQ(type.slope(), 1.25 / 8);
    EXPECT_EQ(type.prop(), fxpDataTypeProp(FXP_DT_FIXPT, false, 12, -3, 1.25, 0.5));
}

TEST(DataType, Kinds) {
    EXPECT_TRUE(DataType::binaryPointT(true, 16, 4).isTrivialFixpt());
    // Four fraction bits keep the type a plain power-of-two scaling but rule out an integer, which
    // needs a step of exactly 1.
    EXPECT_FALSE(DataType::binaryPointT(true, 16, 4).isInteger());
    EXPECT_TRUE(DataType::integerT(true, 8).isInteger());
    EXPECT_TRUE(DataType().isDouble());
    EXPECT_TRUE(DataType::singleT().isFloat());
    EXPECT_FALSE(DataType::singleT().isTrueFixpt());
    // A scaled double carries fixed-point scaling but is neither true fixed point nor a float, so
    // code that branches on just those two would miss it.
    const DataType scaledDouble(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0));
    EXPECT_TRUE(scaledDouble.isScaledDouble());
    EXPECT_FALSE(scaledDouble.isTrueFixpt());
    EXPECT_FALSE(scaledDouble.isFloat());
}

TEST(DataType, EqualityComparesValuesAndMode) {
    // The pairs of slope and exponent differ, but 3.0 * 2^-2 and 1.5 * 2^-1 are both 0.75, and
    // equality looks at the resulting scaling.
    EXPECT_EQ(DataType::fixptT(true, 16, 3.0, -2, 0.0), DataType::fixptT(true, 16, 1.5, -1, 0.0));
    EXPECT_NE(DataType::integerT(true, 16), DataType::integerT(false, 16));
    EXPECT_EQ(DataType::singleT(), DataType::singleT());
    EXPECT_NE(DataType::singleT(), DataType::doubleT());
    EXPECT_TRUE(DataType::integerT(true, 16).supersets(DataType::integerT(true, 8)));
    EXPECT_FALSE(DataType::integerT(true, 8).supersets(DataType::integerT(true, 16)));
}

TEST(DataValue, FromDoubleIntoFixedPoint) {
    const DataType sfix8En2 = DataType::binaryPointT(true, 8, 2); // [-32, 31.75]
    // The value is divided by the step of 1/4 and rounded to a stored integer: 1.3 gives 5.2, then
    // 5, which reads back as 1.25. Ceiling takes 5.2 to 6, that is 1.5. Calls without a mode round
    // to nearest and saturate.
    EXPECT_EQ(DataValue::fromDouble(1.3, sfix8En2).toDouble(), 1.25);
    EXPECT_EQ(DataValue::fromDouble(1.375, sfix8En2).toDouble(), 1.5); // tie goes up
    EXPECT_EQ(DataValue::fromDouble(1.3, sfix8En2, MathMode{FXP_ROUND_CEILING, FXP_OVERFLOW_WRAP})
                  .toDouble(),
              1.5);
    // 100 would be stored as 400 and is clamped to 127, that is 31.75; -400 is clamped to -128,
    // that is -32.
    EXPECT_EQ(DataValue::fromDouble(100.0, sfix8En2).toDouble(), 31.75);
    EXPECT_EQ(DataValue::fromDouble(-100.0, sfix8En2).toDouble(), -32.0);
    // Wrapped: stored 400 becomes 400 - 512 = -112, that is -28.
    EXPECT_EQ(DataValue::fromDouble(100.0, sfix8En2, MathMode{FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP})
                  .toDouble(),
              -28.0);
    EXPECT_EQ(DataValue::fromDouble(1.3, sfix8En2).storedInteger(), 5);
}

TEST(DataValue, FromDoubleIntoFloatingFormats) {
    const DataValue plain = DataValue::fromDouble(1.0);
    EXPECT_TRUE(plain.dataType().isDouble());
    EXPECT_EQ(plain.toDouble(), 1.0);
    EXPECT_EQ(plain.mathMode(), MathMode::nearSaturate());
    EXPECT_EQ(DataValue::fromDouble(1.0 / 3.0, DataType::singleT()).toDouble(),
              static_cast<double>(1.0f / 3.0f));
    // Half precision keeps 11 significant bits, so 1/3 becomes 1365/4096. Its largest finite value
    // is 65504, which is why 70000 turns into infinity below even though the default mode
    // saturates.
    EXPECT_EQ(DataValue::fromDouble(1.0 / 3.0, DataType::halfT()).toDouble(), 0.333251953125);
    EXPECT_TRUE(std::isinf(DataValue::fromDouble(70000.0, DataType::halfT()).toDouble()));
}

TEST(DataValue, StoredIntegersWrapAndConvertExactly) {
    const DataType uint8 = DataType::integerT(false, 8);
    // Stored integers are reduced modulo 2^8 rather than saturated: 300 - 256 = 44.
    EXPECT_EQ(DataValue::fromStoredInteger(300, uint8).toDouble(), 44.0);
    const DataType int64 = DataType::integerT(true, 64);
    // 2^63 - 1 rounds to the nearest double, 2^63.
    EXPECT_EQ(
        DataValue::fromStoredInteger(FXPCORE::BigInt(9223372036854775807LL), int64).toDouble(),
        9223372036854775808.0);
    const DataType tenths = DataType::fixptT(true, 16, 0.1, 0, 0.0);
    // The double nearest to 0.1 times 3 rounds to this neighbour of 0.3, so a literal 0.3 would
    // not compare equal.
    EXPECT_EQ(DataValue::fromStoredInteger(3, tenths).toDouble(), 0.30000000000000004);
}

// Each case lacks a stored integer: NaN has no position on an integer grid, a slope of zero cannot
// be divided by, and a double has no scaled integer to be built from.
TEST(DataValue, RejectsValuesItCannotHold) {
    EXPECT_THROW(DataValue::fromDouble(std::nan(""), DataType::integerT(true, 8)),
                 std::invalid_argument);
    EXPECT_THROW(DataValue::fromDouble(1.0, DataType::fixptT(true, 8, 0.0, 0, 0.0)),
                 std::invalid_argument);
    EXPECT_THROW(DataValue::fromStoredInteger(1, DataType::doubleT()), std::invalid_argument);
}

TEST(BlockProperties, NameAndTarget) {
    const fxpBlockProperties properties("cg_MOX", MicroIntegerWordLengths(8, 16, 16, 32, 32));
    EXPECT_EQ(properties.getBlockName(), "cg_MOX");
    // An assertion that ends the test is needed here because the next lines dereference the
    // pointer.
    ASSERT_NE(properties.getFxpCoreClientInterface(), nullptr);
    EXPECT_EQ(properties.getFxpCoreClientInterface()->targetWordLengths().largestInteger(), 32);
    // Rounding toward zero is what integer division does in C++, so it costs no correction code.
    EXPECT_EQ(properties.getFxpCoreClientInterface()->simplestRoundingForDivision(),
              FXP_ROUND_ZERO);
    // A null name is accepted and reads back as an empty string.
    EXPECT_EQ(fxpBlockProperties(nullptr).getBlockName(), "");
}

} // namespace
