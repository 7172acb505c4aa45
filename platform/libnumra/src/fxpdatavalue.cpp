#include <libnumra/fxpdatavalue.h>

#include <libnumracore/floatformat.h>

#include <cmath>
#include <stdexcept>

using namespace FXPCORE;

namespace FXP {

namespace {

// Rounds a double to the nearest value of a narrower binary format (ties to
// even); beyond the largest finite value it becomes infinite.
double roundToFormat(double value, const FloatFormat& format) {
    // Returning early keeps infinities, NaN and the sign of zero unchanged.
    if (!std::isfinite(value) || value == 0.0) {
        return value;
    }
    int exponent = 0;
    std::frexp(value, &exponent); // value = f * 2^exponent, f in [0.5, 1)
    // The weight of the last kept bit, subnormals included.
    int lastBit = exponent - format.precision;
    const int smallest = format.minExponent - format.precision + 1;
    if (lastBit < smallest) {
        lastBit = smallest;
    }
    // Scaling by a power of two makes the last kept bit weigh one, so nearbyint can round there;
    // ties go to even under the default rounding environment. In half precision 65520 scales by 32
    // to 2047.5, rounds to 2048 and comes back as 65536, beyond 65504, so it becomes infinite.
    const double scaled = std::ldexp(value, -lastBit);
    const double rounded = std::ldexp(std::nearbyint(scaled), lastBit);
    const double largest = static_cast<double>(format.maxFinite().convert_to<long double>());
    if (std::fabs(rounded) > largest) {
        return std::copysign(HUGE_VAL, value);
    }
    return rounded;
}

// Reduces modulo the size of the stored range. For signed 8 bits, 200 gives offset 328 % 256 = 72
// and so -56.
BigInt wrapInto(const BigInt& stored, const ExactScaling& scaling) {
    const BigInt span = scaling.storedMax() - scaling.storedMin() + 1;
    BigInt offset = (stored - scaling.storedMin()) % span;
    // The remainder takes the dividend's sign, so values below the minimum need one more span:
    // -129 gives -1, then 255, and ends at 127.
    if (offset < 0) {
        offset += span;
    }
    return scaling.storedMin() + offset;
}

} // namespace

DataValue DataValue::fromDouble(double value, MathMode mode) {
    DataValue result;
    result.m_mode = mode;
    result.m_float = value;
    return result;
}

DataValue DataValue::fromDouble(double value, const DataType& type, MathMode mode) {
    DataValue result;
    result.m_type = type;
    result.m_mode = mode;
    if (!type.isTrueFixpt()) {
        const auto format = floatFormatOfMode(type.mode());
        if (!format) {
            throw std::invalid_argument("FXP::DataValue: unknown data-type mode");
        }
        // A scaled double keeps the value as given; only the other floating types round to their
        // format.
        result.m_float = type.isScaledDouble() ? value : roundToFormat(value, *format);
        return result;
    }
    const auto scaling = ExactScaling::of(type.prop());
    const auto exact = exactRational(value);
    if (!scaling) {
        throw std::invalid_argument("FXP::DataValue: the fixed-point type cannot be represented");
    }
    if (!exact) {
        throw std::invalid_argument("FXP::DataValue: a fixed-point value must be finite");
    }
    // roundToInteger expects the simplest mode to be resolved already, and here it means floor.
    const fxpModeRounding rounding =
        mode.rounding == FXP_ROUND_SIMPLEST ? FXP_ROUND_FLOOR : mode.rounding;
    BigInt stored = roundToInteger(scaling->storedPosition(*exact), rounding);
    // The range is checked after rounding because rounding itself can leave it: 255.5 rounded up
    // in unsigned 8 bits is 256, which saturates to 255 or wraps to 0.
    if (!scaling->isStoredInRange(stored)) {
        if (mode.overflow == FXP_OVERFLOW_SATURATE) {
            stored = stored < scaling->storedMin() ? scaling->storedMin() : scaling->storedMax();
        } else {
            stored = wrapInto(stored, *scaling);
        }
    }
    result.m_stored = stored;
    return result;
}

// An integer outside the type's range is wrapped, not rejected.
DataValue DataValue::fromStoredInteger(const BigInt& stored, const DataType& type) {
    const auto scaling = ExactScaling::of(type.prop());
    if (!type.isTrueFixpt() || !scaling) {
        throw std::invalid_argument("FXP::DataValue: stored integers need a fixed-point type");
    }
    DataValue result;
    result.m_type = type;
    result.m_mode = MathMode{FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP};
    result.m_stored = wrapInto(stored, *scaling);
    return result;
}

double DataValue::toDouble() const {
    if (!m_type.isTrueFixpt()) {
        return m_float;
    }
    const auto scaling = ExactScaling::of(m_type.prop());
    const Rational value = scaling->realValue(m_stored);
    const double below = doubleAtOrBelow(value);
    const double above = doubleAtOrAbove(value);
    if (below == above) {
        return below;
    }
    // Beyond the doubles' range the value is infinite.
    if (std::isinf(below)) {
        return below;
    }
    if (std::isinf(above)) {
        return above;
    }
    // The nearer of the two neighbours; a tie goes to the even one.
    const Rational distanceBelow = value - *exactRational(below);
    const Rational distanceAbove = *exactRational(above) - value;
    if (distanceBelow != distanceAbove) {
        return distanceBelow < distanceAbove ? below : above;
    }
    // Neighbouring doubles differ by one in their 53-bit mantissa, so exactly one is even. For
    // 2^53 + 1 the lower neighbour 2^53 has mantissa 2^52, which is even, and is returned.
    int exponent = 0;
    const double fraction = std::frexp(below, &exponent);
    const auto mantissa = static_cast<long long>(std::ldexp(fraction, 53));
    return (mantissa % 2 == 0) ? below : above;
}

// Types must match first, so equal numbers in different types are unequal; the math mode is not
// compared.
bool DataValue::operator==(const DataValue& other) const {
    if (m_type != other.m_type) {
        return false;
    }
    return m_type.isTrueFixpt() ? m_stored == other.m_stored : m_float == other.m_float;
}

} // namespace FXP
