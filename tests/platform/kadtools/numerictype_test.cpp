/*
 * Checks NumericType, which describes a number by class, sign, word length, slope and bias. The
 * slope is an adjustment times a power of two, and several tests follow how setters and
 * constructors keep mode, adjustment and exponent in agreement. Others separate strict equality
 * from equivalence and pin down the text forms. The last test covers refused values, which must
 * leave an existing object unchanged.
 */
#include <kadtools/numerictype.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using EmbeddedTypeSystem::NumericType;

// How integers are built from type names: binary-point mode, slope 1, bias 0.
NumericType integer(bool isSigned, int wordLength) {
    // An exponent of 0 makes the slope 1 * 2^0 = 1, so stored and real values are the same.
    return NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, isSigned ? 1 : 0, wordLength, 1.0, 0,
                       0.0, nullptr);
}

// An integer has no class of its own: it is a fixed-point type whose slope is 1 and bias 0. Its
// sign and word length then give the names int16 and uint8.
TEST(NumericType, IntegerBuiltWithBinaryPointModeIsAScaledIntegerNotBoolean) {
    NumericType int16 = integer(true, 16);
    EXPECT_EQ(int16.getDataTypeMode(), NumericType::DTMODE_FIXPT_BINARY_POINT);
    EXPECT_EQ(int16.getDataType(), NumericType::DATATYPE_FIXED_POINT);
    EXPECT_NE(int16.getDataType(), NumericType::DATATYPE_BOOLEAN);
    EXPECT_FALSE(int16.isFloat());
    EXPECT_FALSE(int16.isScaledDouble());
    EXPECT_EQ(int16.getWordLength(), 16);
    EXPECT_TRUE(int16.isSigned());
    EXPECT_EQ(int16.getSlope(), 1.0);
    EXPECT_EQ(int16.getEquivalentKorlanClassName(), "int16");
    EXPECT_EQ(integer(false, 8).getEquivalentKorlanClassName(), "uint8");
}

struct DataTypeCase {
    int dataType;
    NumericType::DataTypeModeEnum mode;
    int wordLength;
    int signedness;
    bool isFloat;
    const char* className;
    const char* text;
};

// Choosing a float or boolean class replaces the whole description: the 16-bit start with exponent
// -15 ends with the word length and sign of the new class and with slope 1.
TEST(NumericType, SetDataTypeGivesTheFloatAndBooleanClasses) {
    const DataTypeCase cases[] = {
        {2, NumericType::DTMODE_DOUBLE, 64, 1, true, "double", "numerictype('double')"},
        {3, NumericType::DTMODE_SINGLE, 32, 1, true, "single", "numerictype('single')"},
        {4, NumericType::DTMODE_BOOLEAN, 1, 0, false, "logical", "numerictype('boolean')"},
    };
    for (const DataTypeCase& c : cases) {
        // As the type-name table builds them: a 16-bit fixed-point type first.
        NumericType type(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.0, -15, 0.0, nullptr);
        type.setDataType(c.dataType);
        EXPECT_EQ(type.getDataType(), c.dataType) << c.text;
        EXPECT_EQ(type.getDataTypeMode(), c.mode) << c.text;
        EXPECT_EQ(type.getWordLength(), c.wordLength) << c.text;
        EXPECT_EQ(type.getSignedness(), c.signedness) << c.text;
        EXPECT_EQ(type.isFloat(), c.isFloat) << c.text;
        EXPECT_EQ(type.getSlope(), 1.0) << c.text;
        EXPECT_EQ(type.getEquivalentKorlanClassName(), c.className) << c.text;
        EXPECT_EQ(type.tostring(), c.text);
        // The mode construction gives the same type.
        NumericType byMode(c.mode, 0, 7, 3.0, 2, 1.0, nullptr);
        EXPECT_TRUE(byMode == type) << c.text;
    }
}

// The starting types differ in exponent, 0 against -15, so they are equal afterwards only if
// setDataType clears the old scaling.
TEST(NumericType, BooleanAndLogicalBuildEqualTypes) {
    NumericType boolean = integer(true, 16);
    boolean.setDataType(NumericType::DATATYPE_BOOLEAN);
    NumericType logical(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.0, -15, 0.0, nullptr);
    logical.setDataType(4);
    EXPECT_TRUE(boolean == logical);
}

TEST(NumericType, ModeAndClassOfScaledTypes) {
    const NumericType slopeBias(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.5, -4, 2.0);
    EXPECT_EQ(slopeBias.getDataType(), NumericType::DATATYPE_FIXED_POINT);
    EXPECT_EQ(slopeBias.getScaling(), NumericType::SCALING_SLOPE_BIAS);
    const NumericType scaledDouble(NumericType::DTMODE_SCALED_DOUBLE_BINARY_POINT, 1, 16, 1.0, -4,
                                   0.0);
    EXPECT_EQ(scaledDouble.getDataType(), NumericType::DATATYPE_SCALED_DOUBLE);
    EXPECT_TRUE(scaledDouble.isScaledDouble());
    EXPECT_EQ(scaledDouble.getDataTypeMode(), NumericType::DTMODE_SCALED_DOUBLE_BINARY_POINT);
    // A scaled double has no matching class, which is reported by empty text.
    EXPECT_EQ(scaledDouble.getEquivalentKorlanClassName(), "");
    // A binary-point mode with a slope adjustment describes slope and bias.
    const NumericType written(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.25, -4, 0.0);
    // The mode follows the values: an adjustment of 1.25 is no pure power of two, so the requested
    // binary-point mode is turned into slope and bias.
    EXPECT_EQ(written.getDataTypeMode(), NumericType::DTMODE_FIXPT_SLOPE_BIAS);
    // And setting the binary-point mode drops the adjustment and bias again.
    NumericType reset = slopeBias;
    reset.setDataTypeMode(NumericType::DTMODE_FIXPT_BINARY_POINT);
    EXPECT_EQ(reset.getSlopeAdjustment(), 1.0);
    EXPECT_EQ(reset.getBias(), 0.0);
    // Only adjustment and bias are dropped; the exponent stays, so the slope goes from 1.5 * 2^-4
    // to 2^-4.
    EXPECT_EQ(reset.getFixedExponent(), -4);
}

// setSlope splits its argument into an adjustment from 1 up to but not including 2 and a power of
// two. 0.375 becomes 1.5 * 2^-2 and needs slope and bias, while 0.0625 is exactly 2^-4 and stays
// binary point.
TEST(NumericType, SlopeIsAdjustmentTimesTwoToTheExponent) {
    const NumericType type(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.5, -4, 0.0);
    EXPECT_EQ(type.getSlope(), std::ldexp(1.5, -4));

    NumericType set = integer(true, 16);
    set.setSlope(0.375); // 1.5 * 2^-2
    EXPECT_EQ(set.getSlopeAdjustment(), 1.5);
    EXPECT_EQ(set.getFixedExponent(), -2);
    EXPECT_EQ(set.getScaling(), NumericType::SCALING_SLOPE_BIAS);

    NumericType power = integer(true, 16);
    power.setSlope(0.0625);
    EXPECT_EQ(power.getSlopeAdjustment(), 1.0);
    EXPECT_EQ(power.getFixedExponent(), -4);
    EXPECT_EQ(power.getScaling(), NumericType::SCALING_BINARY_POINT);

    NumericType biased = integer(true, 16);
    // A bias alone is enough to leave binary point: the slope is still 1, but stored and real
    // values now differ by 3, so no integer class matches.
    biased.setBias(-3.0);
    EXPECT_EQ(biased.getScaling(), NumericType::SCALING_SLOPE_BIAS);
    EXPECT_EQ(biased.getEquivalentKorlanClassName(), "");
}

// Both types have the slope 0.0625, once as 2^-4 and once as 0.5 * 2^-3, and so describe the same
// numbers. Equality also looks at how the type is written and fails.
TEST(NumericType, EquivalentTypesNeedNotBeEqual) {
    const NumericType binaryPoint(true, 16, 4);
    const NumericType slopeBias(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 0.5, -3, 0.0);
    EXPECT_TRUE(binaryPoint.isequivalent(slopeBias));
    EXPECT_FALSE(binaryPoint == slopeBias);

    NumericType constant = binaryPoint;
    // Being read-only and having an alias do not change the numbers described, so they matter to
    // equality but not to equivalence.
    constant.setReadOnly(true);
    constant.setAliasName("q4");
    EXPECT_TRUE(binaryPoint.isequivalent(constant));
    EXPECT_FALSE(binaryPoint == constant);

    // Each of these differs from the 16-bit type in one property: sign, word length, then fraction
    // length.
    EXPECT_FALSE(binaryPoint.isequivalent(NumericType(false, 16, 4)));
    EXPECT_FALSE(binaryPoint.isequivalent(NumericType(true, 32, 4)));
    EXPECT_FALSE(binaryPoint.isequivalent(NumericType(true, 16, 3)));
    const NumericType scaledDouble(NumericType::DTMODE_SCALED_DOUBLE_BINARY_POINT, 1, 16, 1.0, -4,
                                   0.0);
    EXPECT_FALSE(binaryPoint.isequivalent(scaledDouble));
}

struct TextCase {
    NumericType type;
    const char* tostring;
    const char* slope;
    const char* bias;
};

// The fraction length is the negated exponent: 4 is written as slope 2^-4, -3 as 2^3, and 0 simply
// as 1. With slope and bias, the power is left out when the exponent is 0 (1.25) and the
// adjustment when it is 1. An unspecified sign, 2, is written as [].
TEST(NumericType, Texts) {
    const TextCase cases[] = {
        {NumericType(true, 16, 4), "numerictype(1,16,4)", "2^-4", "0"},
        {NumericType(false, 8, 0), "numerictype(0,8,0)", "1", "0"},
        {NumericType(true, 32, -3), "numerictype(1,32,-3)", "2^3", "0"},
        {NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.5, -4, 0.25),
         "numerictype(1,16,1.5*2^-4,0.25)", "1.5*2^-4", "0.25"},
        {NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 2, 12, 1.25, 0, -3.0),
         "numerictype([],12,1.25,-3)", "1.25", "-3"},
        {NumericType(NumericType::DTMODE_FIXPT_UNSPECIFIED_SCALING, 1, 16, 1.0, 0, 0.0),
         "numerictype(1,16)", "1", "0"},
        {NumericType(NumericType::DTMODE_SCALED_DOUBLE_BINARY_POINT, 1, 16, 1.0, -2, 0.0),
         "numerictype(1,16,2,'DataType','ScaledDouble')", "2^-2", "0"},
        {NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.0, -15, 0.0),
         "numerictype(1,16,15)", "2^-15", "0"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.type.tostring(), c.tostring);
        EXPECT_EQ(c.type.GetSlopeString(), c.slope) << c.tostring;
        EXPECT_EQ(c.type.GetBiasString(), c.bias) << c.tostring;
    }
    const NumericType q(true, 16, 4);
    EXPECT_EQ(q.getIsSignedString(), "1");
    EXPECT_EQ(q.GetWordLengthString(), "16");
    EXPECT_EQ(q.GetFractionLengthString(), "4");
    EXPECT_EQ(q.getFixedExponentString(), "-4");
}

TEST(NumericType, SignednessAndAlias) {
    NumericType type = integer(true, 64);
    EXPECT_FALSE(type.isAlias());
    EXPECT_STREQ(type.getIsAliasString(), "");
    type.setAliasName("ptrdiff_t");
    EXPECT_TRUE(type.isAlias());
    EXPECT_STREQ(type.getIsAliasString(), "ptrdiff_t");
    type.setSignedness(NumericType::SIGNEDNESS_UNSPECIFIED);
    EXPECT_TRUE(type.isUnspecifiedSign());
    // False here does not mean unsigned; isUnspecifiedSign has to be asked too. Without a known
    // sign there is no integer class either.
    EXPECT_FALSE(type.isSigned());
    EXPECT_EQ(type.getEquivalentKorlanClassName(), "");
    type.setSigned(false);
    EXPECT_EQ(type.getSignedness(), NumericType::SIGNEDNESS_UNSIGNED);
}

// Mode, sign, word length and scaling are each checked by the constructor, with the other
// arguments valid so that only one can cause the refusal. The slope must be positive and finite;
// the bias may be negative but must be finite as well.
TEST(NumericType, InvalidValuesAreRefused) {
    using Mode = NumericType::DataTypeModeEnum;
    EXPECT_THROW(NumericType(static_cast<Mode>(42), 1, 16, 1.0, 0, 0.0), std::invalid_argument);
    EXPECT_THROW(NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 3, 16, 1.0, 0, 0.0),
                 std::invalid_argument);
    EXPECT_THROW(NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 0, 1.0, 0, 0.0),
                 std::invalid_argument);
    EXPECT_THROW(NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 0.0, 0, 0.0),
                 std::invalid_argument);
    EXPECT_THROW(NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.0, 0, NAN),
                 std::invalid_argument);
    // One object goes through all the refused setters, so the comparison at the end would catch a
    // setter that stored its value before checking it.
    NumericType type = integer(true, 16);
    EXPECT_THROW(type.setDataType(5), std::invalid_argument);
    EXPECT_THROW(type.setDataType(-1), std::invalid_argument);
    EXPECT_THROW(type.setWordLength(0), std::invalid_argument);
    EXPECT_THROW(type.setSignedness(-1), std::invalid_argument);
    EXPECT_THROW(type.setSlope(-1.0), std::invalid_argument);
    EXPECT_THROW(type.setSlope(INFINITY), std::invalid_argument);
    EXPECT_THROW(type.setBias(INFINITY), std::invalid_argument);
    EXPECT_THROW(type.setDataTypeMode(static_cast<Mode>(-1)), std::invalid_argument);
    // A refused change leaves the type as it was.
    EXPECT_TRUE(type == integer(true, 16));
}

} // namespace
