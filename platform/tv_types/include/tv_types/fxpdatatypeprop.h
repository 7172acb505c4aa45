#pragma once

// The data-type record of a number: its mode (fixed point or a floating kind)
// and, for fixed point, signedness, word length and the scaling
// real = slopeAdjustmentFactor * 2^fixedExponent * stored + bias.

#include <tv_types/fxpdatatypemode.h>

#include <cstdint>

struct fxpDataTypeProp {
    int32_t mode = FXP_DT_FIXPT;
    bool isSigned = true;
    int32_t wordLength = 16;
    int32_t fixedExponent = 0;
    double slopeAdjustmentFactor = 1.0;
    double bias = 0.0;
    int32_t reserved = 0;

    fxpDataTypeProp() = default;
    // A binary-point scaled fixed-point type.
    fxpDataTypeProp(bool isSigned, int32_t wordLength, int32_t fixedExponent = 0);
    fxpDataTypeProp(int32_t mode, bool isSigned, int32_t wordLength, int32_t fixedExponent,
                    double slopeAdjustmentFactor, double bias);

    bool isFixedPoint() const { return mode == FXP_DT_FIXPT; }
    bool isFloat() const { return fxpDataTypeModeIsFloat(mode); }
    // Slope adjustment exactly 1 and bias exactly 0: a pure binary point.
    bool hasTrivialScaling() const { return slopeAdjustmentFactor == 1.0 && bias == 0.0; }
    // A fixed-point integer: trivial scaling and a zero exponent.
    bool isInteger() const { return isFixedPoint() && hasTrivialScaling() && fixedExponent == 0; }

    // slopeAdjustmentFactor * 2^fixedExponent, exact in long double.
    long double slope() const;

    // Moves every power of two of the slope adjustment factor into the fixed
    // exponent, leaving a factor whose magnitude is in [1, 2). A zero or
    // non-finite factor is left as it is.
    void normalizeScaling();

    // Changes the word length only; the scaling stays.
    void setWordLength(int32_t wordLength) { this->wordLength = wordLength; }

    // Same signedness, word length, slope and bias; the mode and the way the
    // slope is split between factor and exponent are not compared.
    bool isEqualIgnoreMode(const fxpDataTypeProp& other) const;

    // Field-by-field identity, mode included.
    bool operator==(const fxpDataTypeProp& other) const;
    bool operator!=(const fxpDataTypeProp& other) const { return !(*this == other); }

    // Bounds of the stored integer in long double (exact up to 64 bits); a
    // word length of 0 or less has the single value 0.
    long double storedIntegerMin() const;
    long double storedIntegerMax() const;
    // Real-world bounds: the stored bounds through the scaling (ordered, so a
    // negative slope still gives min <= max).
    long double realWorldMin() const;
    long double realWorldMax() const;
};
