#include <libnumracore/floatformat.h>

#include <tv_types/fxpdatatypemode.h>

namespace FXPCORE {

namespace {

// Number of trailing zero bits; the argument is not zero.
unsigned trailingZeros(const BigInt& value) {
    return lsb(abs(value));
}

// v = odd * 2^e with odd an odd integer.
void splitDyadic(const Rational& value, BigInt& odd, long long& exponent) {
    const BigInt& num = numerator(value);
    const BigInt& den = denominator(value); // a power of two for dyadic values
    const unsigned zeros = trailingZeros(num);
    odd = num >> zeros;
    exponent = static_cast<long long>(zeros) - static_cast<long long>(msb(den));
}

bool isPowerOfTwo(const BigInt& value) {
    return value > 0 && (value & (value - 1)) == 0;
}

} // namespace

Rational FloatFormat::maxFinite() const {
    // (2 - 2^(1-p)) * 2^emax
    return (Rational(2) - powerOfTwo(1 - precision)) * powerOfTwo(maxExponent);
}

bool FloatFormat::holds(const Rational& value) const {
    if (value == 0) {
        return true;
    }
    if (!isPowerOfTwo(denominator(value))) {
        return false;
    }
    BigInt odd;
    long long exponent = 0;
    splitDyadic(value, odd, exponent);
    const long long bits = static_cast<long long>(msb(abs(odd))) + 1;
    // The lowest set bit may not fall below the smallest subnormal.
    if (exponent < static_cast<long long>(minExponent) - precision + 1) {
        return false;
    }
    return bits <= precision && abs(value) <= maxFinite();
}

bool FloatFormat::holdsAllOf(const FloatFormat& other) const {
    return precision >= other.precision && maxExponent >= other.maxExponent &&
           minExponent - precision <= other.minExponent - other.precision;
}

std::optional<FloatFormat> floatFormatOfMode(int mode) {
    switch (mode) {
    case FXP_DT_SCALED_DOUBLE:
    case FXP_DT_DOUBLE:
        return FloatFormat{53, -1022, 1023};
    case FXP_DT_SINGLE:
        return FloatFormat{24, -126, 127};
    case FXP_DT_HALF:
        return FloatFormat{11, -14, 15};
    default:
        return std::nullopt;
    }
}

bool floatHoldsAllValues(const FloatFormat& format, const ExactScaling& values) {
    const Rational low = values.realMin();
    const Rational high = values.realMax();
    if (values.storedMin() == values.storedMax()) {
        return format.holds(low);
    }
    if (!format.holds(low) || !format.holds(high)) {
        return false;
    }
    // Write every value as n * 2^z with n an integer; all n share the common
    // factor 2^t of the bias and the slope. The values fit when the largest
    // |n| / 2^t needs no more than the precision.
    const Rational& slope = values.slope();
    const Rational& bias = values.bias();
    if (!isPowerOfTwo(denominator(slope)) || !isPowerOfTwo(denominator(bias))) {
        return false;
    }
    const BigInt scaleDen =
        denominator(slope) > denominator(bias) ? denominator(slope) : denominator(bias);
    const BigInt slopeInt = numerator(slope * Rational(scaleDen));
    const BigInt biasInt = numerator(bias * Rational(scaleDen));
    BigInt common = biasInt == 0 ? abs(slopeInt) : BigInt(gcd(abs(slopeInt), abs(biasInt)));
    const unsigned shared = trailingZeros(common);
    const BigInt lowInt = numerator(low * Rational(scaleDen));
    const BigInt highInt = numerator(high * Rational(scaleDen));
    const BigInt largest = (abs(lowInt) > abs(highInt) ? abs(lowInt) : abs(highInt)) >> shared;
    const BigInt limit = BigInt(1) << static_cast<unsigned>(format.precision);
    if (largest > limit) {
        return false;
    }
    // The finest value step must stay above the smallest subnormal.
    const long long lowestBit =
        static_cast<long long>(shared) - static_cast<long long>(msb(scaleDen));
    return lowestBit >= static_cast<long long>(format.minExponent) - format.precision + 1;
}

} // namespace FXPCORE
