#include <hesk/embeddedtypevalues.h>
#include <hesk/erroridexception.h>
#include <hesk/hesklimits.h>
#include <hesk/numerictypefunction.h>

#include <kadtools/numerictype.h>

#include <tv_services/hostfunctions.h>

#include <cmath>
#include <memory>

using EmbeddedTypeSystem::NumericType;

namespace hesk {

namespace {

// A slope as slope adjustment * 2^exponent, the adjustment in [1, 2).
struct Slope {
    double adjustment;
    long long exponent;
};

Slope splitSlope(double slope) {
    int exponent = 0;
    const double mantissa = std::frexp(slope, &exponent); // in [0.5, 1)
    return {mantissa * 2.0, static_cast<long long>(exponent) - 1};
}

double scalarInput(const std::vector<qvArray>& inputs, std::size_t index) {
    const qvArray& input = inputs[index];
    if (!input.isScalar() || !(input.isNumeric() || input.isLogical())) {
        throwError(messages::NumerictypeNotScalar, static_cast<int>(index + 1));
    }
    return input.numberAt(0);
}

bool isWhole(double value) {
    return std::isfinite(value) && value == std::trunc(value);
}

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0.0;
}

int checkedExponent(long long exponent) {
    if (exponent < -kMaxNumericTypeExponentMagnitude ||
        exponent > kMaxNumericTypeExponentMagnitude) {
        throwError(messages::NumerictypeFixedExponent, kMaxNumericTypeExponentMagnitude);
    }
    return static_cast<int>(exponent);
}

double checkedBias(double bias) {
    if (!std::isfinite(bias)) {
        throwError(messages::NumerictypeBias);
    }
    return bias;
}

} // namespace

NumericType* makeNumericType(const std::vector<qvArray>& inputs) {
    const std::size_t count = inputs.size();
    if (count < 3 || count > 5) {
        throwError(messages::NumerictypeInputCount, static_cast<int>(count));
    }
    std::vector<double> values;
    for (std::size_t index = 0; index < count; ++index) {
        values.push_back(scalarInput(inputs, index));
    }

    const double signedness = values[0];
    if (signedness != 0.0 && signedness != 1.0) {
        throwError(messages::NumerictypeSignedness);
    }
    const int sign =
        signedness == 1.0 ? NumericType::SIGNEDNESS_SIGNED : NumericType::SIGNEDNESS_UNSIGNED;
    const double wordLength = values[1];
    if (!isWhole(wordLength) || wordLength < kMinNumericTypeWordLength ||
        wordLength > kMaxNumericTypeWordLength) {
        throwError(messages::NumerictypeWordLength, kMinNumericTypeWordLength,
                   kMaxNumericTypeWordLength);
    }
    const int bits = static_cast<int>(wordLength);

    if (count == 3) {
        const double scaling = values[2];
        if (isWhole(scaling)) {
            if (std::fabs(scaling) > kMaxNumericTypeExponentMagnitude) {
                throwError(messages::NumerictypeFractionLength, -kMaxNumericTypeExponentMagnitude,
                           kMaxNumericTypeExponentMagnitude);
            }
            return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, sign, bits, 1.0,
                                   -static_cast<int>(scaling), 0.0);
        }
        if (!isPositiveFinite(scaling)) {
            throwError(messages::NumerictypeFractionLength, -kMaxNumericTypeExponentMagnitude,
                       kMaxNumericTypeExponentMagnitude);
        }
        const Slope slope = splitSlope(scaling);
        const auto mode = slope.adjustment == 1.0 ? NumericType::DTMODE_FIXPT_BINARY_POINT
                                                  : NumericType::DTMODE_FIXPT_SLOPE_BIAS;
        return new NumericType(mode, sign, bits, slope.adjustment, checkedExponent(slope.exponent),
                               0.0);
    }

    if (count == 4) {
        if (!isPositiveFinite(values[2])) {
            throwError(messages::NumerictypeSlope);
        }
        const Slope slope = splitSlope(values[2]);
        const double bias = checkedBias(values[3]);
        return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, sign, bits, slope.adjustment,
                               checkedExponent(slope.exponent), bias);
    }

    if (!isPositiveFinite(values[2])) {
        throwError(messages::NumerictypeSlopeAdjustment);
    }
    if (!isWhole(values[3]) || std::fabs(values[3]) > kMaxNumericTypeExponentMagnitude) {
        throwError(messages::NumerictypeFixedExponent, kMaxNumericTypeExponentMagnitude);
    }
    // The adjustment is brought into [1, 2); the exponent takes the rest.
    const Slope adjustment = splitSlope(values[2]);
    const int exponent = checkedExponent(static_cast<long long>(values[3]) + adjustment.exponent);
    const double bias = checkedBias(values[4]);
    return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, sign, bits, adjustment.adjustment,
                           exponent, bias);
}

std::vector<qvArray> numerictypeFunction(int /*nargout*/, const std::vector<qvArray>& inputs) {
    std::unique_ptr<NumericType> type(makeNumericType(inputs));
    qvArray* value = hesktEmbeddedTypeToKorlan(type.get());
    // The host value's reference on the type's interface owns the type now.
    type.release();
    std::vector<qvArray> outputs{*value};
    qvDestroyArray(value);
    return outputs;
}

void registerNumerictypeFunction() {
    tvsvRegisterHostFunction("numerictype", &numerictypeFunction);
}

} // namespace hesk
