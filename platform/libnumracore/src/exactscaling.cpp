/*
 * Turns doubles and fixed-point scalings into exact rationals, rounds rationals to integers, and
 * converts them back to doubles on a chosen side. Floor is the base of the integer rounding;
 * ceiling and the nearest modes are built from it. The factory for scalings refuses out-of-range
 * types and slopes that are not positive, so the smallest stored integer also gives the smallest
 * real value.
 */
#include <libnumracore/exactscaling.h>

#include <cmath>
#include <limits>

namespace FXPCORE {

std::optional<Rational> exactRational(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    if (value == 0.0) {
        return Rational(0);
    }
    int exponent = 0;
    // The fraction has a magnitude from 0.5 up to, but not including, 1. For 6.0 it is 0.75 with
    // exponent 3, and 0.75 * 2^53 * 2^(3 - 53) is 6 again.
    const double fraction = std::frexp(value, &exponent);
    // 53 bits of fraction make an exact integer.
    const auto mantissa = static_cast<long long>(std::ldexp(fraction, 53));
    return Rational(mantissa) * powerOfTwo(static_cast<long long>(exponent) - 53);
}

Rational powerOfTwo(long long exponent) {
    BigInt one = 1;
    if (exponent >= 0) {
        return Rational(BigInt(one << static_cast<unsigned>(exponent)));
    }
    return Rational(BigInt(1), BigInt(one << static_cast<unsigned>(-exponent)));
}

bool isInteger(const Rational& value) {
    return denominator(value) == 1;
}

BigInt floorOf(const Rational& value) {
    const BigInt& num = numerator(value);
    const BigInt& den = denominator(value); // always positive
    BigInt quotient = num / den;            // truncates toward zero
    // -7/2 truncates to -3; since -3 * 2 is not -7, one is subtracted to reach the floor, -4.
    if (num < 0 && quotient * den != num) {
        quotient -= 1;
    }
    return quotient;
}

BigInt ceilOf(const Rational& value) {
    return -floorOf(-value);
}

// The nearest modes differ only on ties: -5/2 gives -2 under NEAREST, -3 under NEAREST_QZ and -2
// under CONVERGENT, while 5/2 gives 3, 3 and 2. SIMPLEST falls to floor here, so a caller for whom
// it means another mode must resolve it first.
BigInt roundToInteger(const Rational& value, fxpModeRounding mode) {
    const Rational half(1, 2);
    switch (mode) {
    case FXP_ROUND_ZERO:
        return value < 0 ? ceilOf(value) : floorOf(value);
    case FXP_ROUND_NEAREST:
        return floorOf(value + half);
    case FXP_ROUND_CEILING:
        return ceilOf(value);
    case FXP_ROUND_NEAREST_QZ:
        return value < 0 ? -floorOf(-value + half) : floorOf(value + half);
    case FXP_ROUND_CONVERGENT: {
        const BigInt low = floorOf(value);
        const Rational fraction = value - Rational(low);
        if (fraction < half) {
            return low;
        }
        if (fraction > half) {
            return low + 1;
        }
        return (low % 2 == 0) ? low : BigInt(low + 1);
    }
    case FXP_ROUND_FLOOR:
    case FXP_ROUND_SIMPLEST:
    default:
        return floorOf(value);
    }
}

namespace {

double nearestDouble(const Rational& value) {
    // About 64 significant bits of the quotient, then scaled: exact enough
    // for the callers, who correct the direction afterwards, and safe for
    // numerators and denominators far beyond the range of long double.
    if (value == 0) {
        return 0.0;
    }
    const BigInt num = abs(numerator(value));
    const BigInt& den = denominator(value);
    const long long magnitude = static_cast<long long>(msb(num)) - static_cast<long long>(msb(den));
    // The quotient lies between 2^(magnitude - 1) and 2^(magnitude + 1), so this shift leaves an
    // integer of 64 or 65 bits whatever the size of the value.
    const long long shift = 64 - magnitude;
    BigInt scaled = shift >= 0 ? BigInt((num << static_cast<unsigned>(shift)) / den)
                               : BigInt(num / (den << static_cast<unsigned>(-shift)));
    const long double head = scaled.convert_to<long double>();
    const long long exponent = -shift;
    // The clamp keeps the exponent within int for ldexp; 100000 is already far past the range of
    // double, so the result still becomes infinity or zero.
    const int clamped = exponent > 100000    ? 100000
                        : exponent < -100000 ? -100000
                                             : static_cast<int>(exponent);
    const double result = static_cast<double>(std::ldexp(head, clamped));
    return value < 0 ? -result : result;
}

} // namespace

double doubleAtOrBelow(const Rational& value) {
    double candidate = nearestDouble(value);
    if (std::isinf(candidate)) {
        // Above the double range the largest finite double is still a lower bound; below it only
        // minus infinity is.
        return candidate < 0 ? candidate : std::numeric_limits<double>::max();
    }
    // The finite test must come first: exactRational has no value for infinity, which a step down
    // from the lowest double reaches.
    while (std::isfinite(candidate) && *exactRational(candidate) > value) {
        candidate = std::nextafter(candidate, -std::numeric_limits<double>::infinity());
    }
    return candidate;
}

double doubleAtOrAbove(const Rational& value) {
    double candidate = nearestDouble(value);
    if (std::isinf(candidate)) {
        return candidate > 0 ? candidate : std::numeric_limits<double>::lowest();
    }
    while (std::isfinite(candidate) && *exactRational(candidate) < value) {
        candidate = std::nextafter(candidate, std::numeric_limits<double>::infinity());
    }
    return candidate;
}

std::optional<ExactScaling> ExactScaling::of(const fxpDataTypeProp& prop) {
    if (!prop.isFixedPoint() || prop.wordLength < 1 || prop.wordLength > maxExactWordLength ||
        prop.fixedExponent > maxExactExponent || prop.fixedExponent < -maxExactExponent) {
        return std::nullopt;
    }
    const auto adjustment = exactRational(prop.slopeAdjustmentFactor);
    const auto bias = exactRational(prop.bias);
    if (!adjustment || !bias || *adjustment <= 0) {
        return std::nullopt;
    }
    // A bias far outside the slope's scale would make every number huge; the
    // limit on the exponent of doubles (about 2^1024) keeps this bounded.
    ExactScaling scaling;
    scaling.m_slope = *adjustment * powerOfTwo(prop.fixedExponent);
    scaling.m_bias = *bias;
    const BigInt one = 1;
    if (prop.isSigned) {
        // For 8 bits, half is 128 and the signed range is -128 to 127; the unsigned range is 0 to
        // 255.
        const BigInt half = one << static_cast<unsigned>(prop.wordLength - 1);
        scaling.m_storedMin = -half;
        scaling.m_storedMax = half - 1;
    } else {
        scaling.m_storedMin = 0;
        scaling.m_storedMax = (one << static_cast<unsigned>(prop.wordLength)) - 1;
    }
    return scaling;
}

bool ExactScaling::isIntegral() const {
    if (m_storedMin == m_storedMax) {
        return isInteger(realMin());
    }
    return isInteger(m_slope) && isInteger(m_bias);
}

} // namespace FXPCORE
