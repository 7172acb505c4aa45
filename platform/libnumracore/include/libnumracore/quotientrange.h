#pragma once

// The exact range of the quotients n / d of two fixed-point value sets, the
// divisor zero left out.

#include <libnumracore/exactscaling.h>

#include <optional>

namespace FXPCORE {

struct QuotientRange {
    Rational low;
    Rational high;
    bool divisorMayBeZero = false;
};

// None when the divisor has no value other than zero.
std::optional<QuotientRange> quotientRange(const ExactScaling& dividend,
                                           const ExactScaling& divisor);

} // namespace FXPCORE
