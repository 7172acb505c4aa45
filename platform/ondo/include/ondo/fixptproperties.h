// The description of a fixed-point type as the IR keeps it: signedness, word
// length, fixed exponent, slope adjustment factor and bias.
//
// TODO(lead): the fixed-point library's fxpDataTypeProp carries the same
// fields (mode 0 = fixed point); the conversions tryCreateFxpDtpProp and
// cg_type_fixed_point_create_from_dtprop should take and give fxpDataTypeProp
// once tv_types is available to this library. Until then they use this record.
#pragma once

#include <cmath>

namespace CG {

struct FixptProperties {
    bool isSigned = true;
    int wordLength = 16;
    int fixedExponent = 0;
    double slopeAdjustment = 1.0;
    double bias = 0.0;

    FixptProperties() = default;
    FixptProperties(bool isSignedValue, int wordLengthValue, int fixedExponentValue,
                    double slopeAdjustmentValue = 1.0, double biasValue = 0.0)
        : isSigned(isSignedValue), wordLength(wordLengthValue), fixedExponent(fixedExponentValue),
          slopeAdjustment(slopeAdjustmentValue), bias(biasValue) {}

    // Fraction length under binary-point scaling.
    int fractionLength() const { return -fixedExponent; }
    double slope() const { return slopeAdjustment * std::ldexp(1.0, fixedExponent); }
    // Scaling of an integer: slope 1 and no bias.
    bool isTrivialScaling() const { return slope() == 1.0 && bias == 0.0; }
    bool hasSameScaling(const FixptProperties& other) const {
        return slopeAdjustment == other.slopeAdjustment && fixedExponent == other.fixedExponent &&
               bias == other.bias;
    }

    friend bool operator==(const FixptProperties& a, const FixptProperties& b) {
        return a.isSigned == b.isSigned && a.wordLength == b.wordLength && a.hasSameScaling(b);
    }
    friend bool operator!=(const FixptProperties& a, const FixptProperties& b) { return !(a == b); }
};

} // namespace CG
