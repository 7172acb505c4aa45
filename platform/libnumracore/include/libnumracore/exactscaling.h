#pragma once

// Exact arithmetic over the value sets of fixed-point types. Every double is a
// dyadic rational, so a type's values slope * k + bias are exact rationals;
// deciding overflow, rounding and containment on them leaves no doubt from
// floating-point error.

#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

// GCC reports a false "maybe uninitialized" deep inside the rational
// adaptor's normalisation; it is not ours to fix.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/multiprecision/cpp_int.hpp>
#pragma GCC diagnostic pop

#include <optional>

namespace FXPCORE {

using BigInt = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// Records beyond these limits are not analysed exactly (the answers that
// depend on them become indeterminate): the numbers would be astronomically
// large and carry no practical meaning.
inline constexpr int maxExactWordLength = 65535;
inline constexpr int maxExactExponent = 65535;

// The exact value of a finite double; none for infinities and NaN.
std::optional<Rational> exactRational(double value);

// 2^exponent, exact; its size grows with |exponent|, which callers keep
// within a few times the exact limits.
Rational powerOfTwo(long long exponent);

bool isInteger(const Rational& value);
BigInt floorOf(const Rational& value);
BigInt ceilOf(const Rational& value);

// The integer a rounding mode gives for a value. The simplest mode has no
// meaning of its own here; callers resolve it first (it is taken as floor).
BigInt roundToInteger(const Rational& value, fxpModeRounding mode);

// The nearest doubles at or below / at or above an exact value (infinite
// when it lies beyond the doubles).
double doubleAtOrBelow(const Rational& value);
double doubleAtOrAbove(const Rational& value);

// The value set of a fixed-point record: slope * k + bias for the stored
// integers k of its word length and signedness.
class ExactScaling {
public:
    // None for a record that is not fixed point, has a word length below 1,
    // a slope that is zero, negative or not finite, a bias that is not
    // finite, or sizes beyond the exact limits.
    static std::optional<ExactScaling> of(const fxpDataTypeProp& prop);

    const Rational& slope() const { return m_slope; }
    const Rational& bias() const { return m_bias; }
    const BigInt& storedMin() const { return m_storedMin; }
    const BigInt& storedMax() const { return m_storedMax; }

    Rational realValue(const BigInt& stored) const { return m_slope * Rational(stored) + m_bias; }
    Rational realMin() const { return realValue(m_storedMin); }
    Rational realMax() const { return realValue(m_storedMax); }
    // Where a real value falls on this type's stored-integer axis (not
    // rounded): (value - bias) / slope.
    Rational storedPosition(const Rational& value) const { return (value - m_bias) / m_slope; }

    bool isStoredInRange(const BigInt& stored) const {
        return stored >= m_storedMin && stored <= m_storedMax;
    }
    // Whether every value is a whole number.
    bool isIntegral() const;

private:
    Rational m_slope;
    Rational m_bias;
    BigInt m_storedMin;
    BigInt m_storedMax;
};

} // namespace FXPCORE
