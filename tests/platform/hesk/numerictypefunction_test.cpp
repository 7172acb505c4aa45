/*
 * Runs numerictype constructor expressions through the host's eval and checks the embedded type
 * object or the error that comes back. Each text passes through evaluate, which gives a result
 * holding either outputs or a diagnostic. On success the tests turn the output value into an
 * interface pointer, reach the NumericType behind it and compare its fields. The type belongs to
 * that chain of host value and interface, so the tests read it while both are in scope. The last
 * test calls makeNumericType directly and owns what it gets.
 */
#include "hesktestsupport.h"

#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterfaceptr.h>
#include <hesk/numerictypefunction.h>

#include <kadtools/numerictype.h>

#include <tv_services/feval.h>
#include <tv_services/hostfunctions.h>

#include <cmath>
#include <string>

using EmbeddedTypeSystem::NumericType;

namespace {

// Failures come back in the result's diagnostic instead of as an exception, so callers check
// succeeded() before they touch outputs. The 1 asks eval for one output.
tvsvFevalResult evaluate(const std::string& text) {
    return tvsvFEVAL_NoThrow("eval", 1, {qvArray::string(text)});
}

class NumerictypeFunction : public hesktest::NoLeakedInterfaces {};

TEST_F(NumerictypeFunction, IsRegisteredWhenTheLibraryIsLoaded) {
    EXPECT_TRUE(tvsvHostFunctionExists("numerictype"));
}

TEST_F(NumerictypeFunction, EvalGivesAnEmbeddedNumericTypeObject) {
    // 2^-4 is 0.0625, which is not a whole number, so the third input is read as a slope and not
    // as a fraction length. The expected fixed exponent is therefore -4 with a slope adjustment of
    // 1.
    tvsvFevalResult result = evaluate("numerictype(1,16,2^-4)");
    ASSERT_TRUE(result.succeeded()) << result.diagnostic->fullText();
    ASSERT_EQ(result.outputs.size(), 1u);
    const qvArray& value = result.outputs[0];
    EXPECT_EQ(value.className(), "embedded.numerictype");
    EXPECT_TRUE(value.isA("embedded.type"));
    EXPECT_EQ(value.numel(), 1u);

    // The type is borrowed from the interface and is not deleted here, so hki has to stay in scope
    // for as long as type is read.
    HKInterfacePtr hki = hesktEmbeddedTypeFromKorlan(&value, "embedded.numerictype");
    const auto* type = dynamic_cast<const NumericType*>(hesktEmbeddedTypeOf(hki.get()));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isSigned());
    EXPECT_EQ(type->getWordLength(), 16);
    EXPECT_EQ(type->getFixedExponent(), -4);
    EXPECT_EQ(type->getSlopeAdjustment(), 1.0);
    EXPECT_EQ(type->getBias(), 0.0);
    EXPECT_EQ(type->getDataType(), NumericType::DATATYPE_FIXED_POINT);
}

// One constructor text with the fields it must give. The real-world slope is slopeAdjustment *
// 2^fixedExponent, so a slope of 0.75 is listed as 1.5 and -1.
struct ScalingCase {
    const char* text;
    int signedness;
    int wordLength;
    double slopeAdjustment;
    int fixedExponent;
    double bias;
};

// The number of inputs decides how the third one is read. Alone, a whole number is a fraction
// length and gives the negated exponent (4 gives -4, -3 gives 3), while 0.75 is a slope. With a
// bias after it, it is a slope even when whole: 3 becomes 1.5 * 2^1. With five inputs the
// adjustment is brought into the range from 1 up to 2 and the exponent moves to match: 3 * 2^-4
// becomes 1.5 * 2^-3, and 0.5 * 2^2 becomes 1.0 * 2^1.
TEST_F(NumerictypeFunction, ScalingFieldsFollowTheConstructorsForms) {
    const ScalingCase cases[] = {
        // Fraction length.
        {"numerictype(1,16,4)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, -4, 0.0},
        {"numerictype(0,8,0)", NumericType::SIGNEDNESS_UNSIGNED, 8, 1.0, 0, 0.0},
        {"numerictype(1,32,-3)", NumericType::SIGNEDNESS_SIGNED, 32, 1.0, 3, 0.0},
        {"numerictype(true,16,4)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, -4, 0.0},
        // Slope alone.
        {"numerictype(1,16,2^-4)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, -4, 0.0},
        {"numerictype(1,16,0.75)", NumericType::SIGNEDNESS_SIGNED, 16, 1.5, -1, 0.0},
        // Slope and bias.
        {"numerictype(1,16,1,0)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, 0, 0.0},
        {"numerictype(0,16,3,2)", NumericType::SIGNEDNESS_UNSIGNED, 16, 1.5, 1, 2.0},
        {"numerictype(1,16,2^-10,-0.5)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, -10, -0.5},
        // Slope adjustment, fixed exponent and bias.
        {"numerictype(1,16,1.25,-4,0.5)", NumericType::SIGNEDNESS_SIGNED, 16, 1.25, -4, 0.5},
        {"numerictype(1,16,3,-4,0)", NumericType::SIGNEDNESS_SIGNED, 16, 1.5, -3, 0.0},
        {"numerictype(1,16,0.5,2,0)", NumericType::SIGNEDNESS_SIGNED, 16, 1.0, 1, 0.0},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(c.text);
        tvsvFevalResult result = evaluate(c.text);
        ASSERT_TRUE(result.succeeded()) << result.diagnostic->fullText();
        HKInterfacePtr hki = hesktEmbeddedTypeFromKorlan(&result.outputs[0]);
        const auto* type = dynamic_cast<const NumericType*>(hesktEmbeddedTypeOf(hki.get()));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getSignedness(), c.signedness);
        EXPECT_EQ(type->getWordLength(), c.wordLength);
        // Exact comparison of doubles works because the slopes and biases in the table are sums of
        // a few powers of two. A case with a slope such as 0.1 would need a tolerance.
        EXPECT_EQ(type->getSlopeAdjustment(), c.slopeAdjustment);
        EXPECT_EQ(type->getFixedExponent(), c.fixedExponent);
        EXPECT_EQ(type->getBias(), c.bias);
    }
}

// 3 * 2^-4 is 0.1875, and both forms are stored as 1.5 * 2^-3. Equality of types depends on this
// single stored form.
TEST_F(NumerictypeFunction, EqualSlopesWrittenDifferentlyGiveEqualTypes) {
    tvsvFevalResult a = evaluate("numerictype(1,16,3,-4,0)");
    tvsvFevalResult b = evaluate("numerictype(1,16,0.1875,0)");
    ASSERT_TRUE(a.succeeded() && b.succeeded());
    HKInterfacePtr ha = hesktEmbeddedTypeFromKorlan(&a.outputs[0]);
    HKInterfacePtr hb = hesktEmbeddedTypeFromKorlan(&b.outputs[0]);
    // The pointers are dereferenced so that the types are compared by value. The two evaluations
    // give separate results, so comparing addresses would say nothing about the fields.
    EXPECT_TRUE(*hesktEmbeddedTypeOf(ha.get()) == *hesktEmbeddedTypeOf(hb.get()));
}

// Each case names the identifier of the first input that is refused, and an empty identifier marks
// a text that must succeed. The two cases at -65535 show that the exponent's limit also holds
// after the slope adjustment is normalised: 1.5 is already in range and leaves the exponent alone,
// while 0.5 becomes 1.0 * 2^-65536 and is refused. A lone third input that is negative and not
// whole, such as -0.5, counts as a bad fraction length, not as a bad slope.
TEST_F(NumerictypeFunction, MalformedInputsGiveAHostErrorNeverACrash) {
    const struct {
        const char* text;
        const char* identifier;
    } cases[] = {
        {"numerictype(1,16)", "hesk:numerictype:wrongNumberOfInputs"},
        {"numerictype(1,16,1,2,3,4)", "hesk:numerictype:wrongNumberOfInputs"},
        {"numerictype(2,16,4)", "hesk:numerictype:invalidSignedness"},
        {"numerictype(-1,16,4)", "hesk:numerictype:invalidSignedness"},
        {"numerictype(NaN,16,4)", "hesk:numerictype:invalidSignedness"},
        {"numerictype(1,0,4)", "hesk:numerictype:invalidWordLength"},
        {"numerictype(1,16.5,4)", "hesk:numerictype:invalidWordLength"},
        {"numerictype(1,65536,4)", "hesk:numerictype:invalidWordLength"},
        {"numerictype(1,Inf,4)", "hesk:numerictype:invalidWordLength"},
        {"numerictype(1,16,-0.5)", "hesk:numerictype:invalidFractionLength"},
        {"numerictype(1,16,NaN)", "hesk:numerictype:invalidFractionLength"},
        {"numerictype(1,16,Inf)", "hesk:numerictype:invalidFractionLength"},
        {"numerictype(1,16,70000)", "hesk:numerictype:invalidFractionLength"},
        {"numerictype(1,16,0,0)", "hesk:numerictype:invalidSlope"},
        {"numerictype(1,16,-1,0)", "hesk:numerictype:invalidSlope"},
        {"numerictype(1,16,1,Inf)", "hesk:numerictype:invalidBias"},
        {"numerictype(1,16,1,NaN)", "hesk:numerictype:invalidBias"},
        {"numerictype(1,16,0,1,0)", "hesk:numerictype:invalidSlopeAdjustment"},
        {"numerictype(1,16,1.5,0.5,0)", "hesk:numerictype:invalidFixedExponent"},
        {"numerictype(1,16,1,-70000,0)", "hesk:numerictype:invalidFixedExponent"},
        {"numerictype(1,16,1.5,-65535,0)", ""},
        {"numerictype(1,16,0.5,-65535,0)", "hesk:numerictype:invalidFixedExponent"},
        {"numerictype(1,16,'a')", "hesk:numerictype:notRealScalar"},
        {"numerictype(1,16,[1 2])", "hesk:numerictype:notRealScalar"},
        {"numerictype([],16,4)", "hesk:numerictype:notRealScalar"},
        {"numerictype({1},16,4)", "hesk:numerictype:notRealScalar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tvsvFevalResult result = evaluate(c.text);
        if (c.identifier[0] == '\0') {
            EXPECT_TRUE(result.succeeded());
            continue;
        }
        ASSERT_FALSE(result.succeeded());
        EXPECT_EQ(result.diagnostic->identifier(), c.identifier) << result.diagnostic->fullText();
        EXPECT_FALSE(result.diagnostic->text().empty());
        // A failed call must not hand back a partly built value beside its diagnostic.
        EXPECT_TRUE(result.outputs.empty());
    }
}

// The count is compared with a baseline because it covers the whole process. The inner block ends
// the result's life, which must release the interface behind the value and bring the count back
// exactly.
TEST_F(NumerictypeFunction, TypeLivesAsLongAsItsHostValue) {
    const std::size_t before = HKInterface::getLiveCount();
    {
        tvsvFevalResult result = evaluate("numerictype(0,8,2)");
        ASSERT_TRUE(result.succeeded());
        EXPECT_GT(HKInterface::getLiveCount(), before);
    }
    EXPECT_EQ(HKInterface::getLiveCount(), before);
}

// The caller owns the returned type, hence the unique_ptr. No host value was made for it, so
// peekHKI must still be null. A fraction length of 3 is given and read back with the same sign,
// unlike the fixed exponent.
TEST_F(NumerictypeFunction, MakeNumericTypeGivesTheCallerAType) {
    std::unique_ptr<NumericType> type(hesk::makeNumericType(
        {qvArray::doubleScalar(0), qvArray::doubleScalar(12), qvArray::doubleScalar(3)}));
    EXPECT_FALSE(type->isSigned());
    EXPECT_EQ(type->getWordLength(), 12);
    EXPECT_EQ(type->getFractionLength(), 3);
    EXPECT_EQ(type->peekHKI(), nullptr);
}

} // namespace
