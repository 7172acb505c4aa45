#pragma once

// The binary floating-point formats behind the floating data-type modes, and
// whether such a format holds every value of a fixed-point type exactly.

#include <libnumracore/exactscaling.h>

#include <optional>

namespace FXPCORE {

struct FloatFormat {
    int precision;   // significand bits, the hidden one included
    int minExponent; // exponent of the smallest normal number
    int maxExponent; // exponent of the largest finite number

    Rational maxFinite() const;
    // Exactly representable (normal or subnormal, not beyond the largest).
    bool holds(const Rational& value) const;
    // Every value of the other format is one of this one's.
    bool holdsAllOf(const FloatFormat& other) const;
};

// The format of a floating data-type mode (scaled doubles compute in double);
// none for fixed point and unknown modes.
std::optional<FloatFormat> floatFormatOfMode(int mode);

// Every value of the fixed-point value set is exactly a value of the format.
bool floatHoldsAllValues(const FloatFormat& format, const ExactScaling& values);

} // namespace FXPCORE
