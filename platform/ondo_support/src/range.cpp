/*
 * Implements interval arithmetic whose bounds are rounded outward. The helpers compute one bound
 * each: the Down forms do the work, and the Up forms reuse them through negation, which is exact.
 * The operations settle empty operands first, combine the bounds with the helpers and mostly
 * return through the three-argument constructor, which applies the integral flag and turns crossed
 * bounds into the one empty form.
 */
#include <ondo_support/range.h>

#include <libnumracore/exactscaling.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CG {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

double below(double value) {
    return std::nextafter(value, -infinity);
}

// Sums and products rounded outward: the exact error of the rounded result
// tells which way it went (two-sum for sums, a fused multiply-add for
// products and quotients).
double addDown(double x, double y) {
    const double sum = x + y;
    // Bounds are never NaN, as the constructors turn NaN away, so only opposite infinities get
    // here.
    if (std::isnan(sum)) {
        return -infinity; // an unbounded end meets the opposite one
    }
    // Two finite values can overflow. Their exact sum is still finite, so the largest double is a
    // valid lower bound where +infinity would not be; a negative overflow may stay at -infinity.
    if (std::isinf(sum)) {
        return (std::isinf(x) || std::isinf(y) || sum < 0) ? sum : largest;
    }
    // The order of these operations matters: simplified as algebra, the error would cancel to
    // zero. For 0.1 + 0.2 the rounded sum is 0.30000000000000004 and the error is negative, so the
    // result steps down to 0.3.
    const double yPart = sum - x;
    const double error = (x - (sum - yPart)) + (y - yPart);
    return error < 0 ? below(sum) : sum;
}

double addUp(double x, double y) {
    return -addDown(-x, -y);
}

double multiplyDown(double x, double y) {
    // Zero must be handled before multiplying, since zero times infinity is NaN.
    if (x == 0.0 || y == 0.0) {
        return 0.0; // an unbounded end times zero is still zero
    }
    const double product = x * y;
    if (std::isinf(product)) {
        return (std::isinf(x) || std::isinf(y) || product < 0) ? product : largest;
    }
    // The fused form does not round x * y before subtracting, so the rounding error survives; a
    // separate multiplication would give zero here.
    return std::fma(x, y, -product) < 0 ? below(product) : product;
}

double multiplyUp(double x, double y) {
    return -multiplyDown(-x, y);
}

// The divisor must not be zero; r_divide makes sure of that.
double divideDown(double x, double y) {
    const double quotient = x / y;
    if (std::isnan(quotient)) {
        // Unbounded over unbounded: any magnitude of the sign they give.
        return (std::signbit(x) != std::signbit(y)) ? -infinity : 0.0;
    }
    if (std::isinf(quotient)) {
        return (std::isinf(x) || quotient < 0) ? quotient : largest;
    }
    // The remainder below would be NaN for an infinite divisor.
    if (std::isinf(y)) {
        return quotient; // a finite value over an unbounded end: zero
    }
    // x = quotient * y + remainder; the exact quotient is below the rounded
    // one when remainder / y is negative.
    const double remainder = std::fma(-quotient, y, x);
    // For 1 / 10 the nearest double lies just above the true quotient, so the remainder is
    // negative and the result steps down.
    const bool tooHigh = remainder != 0.0 && ((remainder < 0) != (y < 0));
    return tooHigh ? below(quotient) : quotient;
}

double divideUp(double x, double y) {
    return -divideDown(-x, y);
}

bool isWhole(double value) {
    // Infinity equals its own floor, so it has to be excluded separately.
    return std::isfinite(value) && std::floor(value) == value;
}

} // namespace

Range::Range() : m_lower(-infinity), m_upper(infinity) {}

Range::Range(double value) : Range() {
    if (std::isnan(value)) {
        return;
    }
    m_lower = m_upper = value;
    m_integral = isWhole(value);
}

Range::Range(double lower, double upper, bool integral) : Range() {
    if (std::isnan(lower) || std::isnan(upper)) {
        return;
    }
    if (integral) {
        lower = std::ceil(lower);
        upper = std::floor(upper);
    }
    m_lower = lower;
    m_upper = upper;
    m_integral = integral;
    // This test follows the inward rounding because rounding can empty a range: integral [0.2,
    // 0.8] becomes [1, 0], which holds no value.
    if (lower > upper) {
        *this = noValue();
    }
}

Range Range::noValue() {
    // Starts from the default constructor, because the one that takes bounds calls this function
    // for crossed bounds.
    Range range;
    range.m_lower = infinity;
    range.m_upper = -infinity;
    range.m_noValue = true;
    return range;
}

Range Range::ofDataType(const fxpDataTypeProp& prop) {
    const auto scaling = FXPCORE::ExactScaling::of(prop);
    if (!scaling) {
        return unknown();
    }
    return Range(FXPCORE::doubleAtOrBelow(scaling->realMin()),
                 FXPCORE::doubleAtOrAbove(scaling->realMax()), scaling->isIntegral());
}

bool Range::is_finite() const {
    return !m_noValue && std::isfinite(m_lower) && std::isfinite(m_upper);
}

bool Range::contains(const Range& other) const {
    // The other range is tested first, so an empty range also contains an empty one.
    if (other.m_noValue) {
        return true;
    }
    if (m_noValue) {
        return false;
    }
    return m_lower <= other.m_lower && other.m_upper <= m_upper;
}

bool Range::contains(double value) const {
    // A NaN value fails both comparisons and is never contained.
    return !m_noValue && m_lower <= value && value <= m_upper;
}

bool Range::equals(const Range& other) const {
    // Empty ranges are all equal, and none equals a range with values.
    if (m_noValue || other.m_noValue) {
        return m_noValue == other.m_noValue;
    }
    return m_lower == other.m_lower && m_upper == other.m_upper && m_integral == other.m_integral;
}

Range Range::r_plus(const Range& a, const Range& b) {
    if (a.m_noValue || b.m_noValue) {
        return noValue();
    }
    // Whole operands give an inexact sum only at magnitudes where neighbouring doubles are whole
    // too, so the constructor's inward rounding does not undo the outward step.
    return Range(addDown(a.m_lower, b.m_lower), addUp(a.m_upper, b.m_upper),
                 a.m_integral && b.m_integral);
}

Range Range::r_negate(const Range& a) {
    if (a.m_noValue) {
        return noValue();
    }
    Range result = a;
    // Negation swaps the ends: [2, 5] becomes [-5, -2].
    result.m_lower = -a.m_upper;
    result.m_upper = -a.m_lower;
    return result;
}

Range Range::r_minus(const Range& a, const Range& b) {
    // [1, 4] - [2, 3] is computed as [1, 4] + [-3, -2], giving [-2, 2]. The operands count as
    // independent, so subtracting a range from itself does not give zero.
    return r_plus(a, r_negate(b));
}

Range Range::r_times(const Range& a, const Range& b) {
    if (a.m_noValue || b.m_noValue) {
        return noValue();
    }
    // The extremes of a product lie at the corners, and signs decide which ones: [-2, 3] times [4,
    // 5] has corners -8, -10, 12 and 15, giving [-10, 15].
    const double lows[] = {multiplyDown(a.m_lower, b.m_lower), multiplyDown(a.m_lower, b.m_upper),
                           multiplyDown(a.m_upper, b.m_lower), multiplyDown(a.m_upper, b.m_upper)};
    const double highs[] = {multiplyUp(a.m_lower, b.m_lower), multiplyUp(a.m_lower, b.m_upper),
                            multiplyUp(a.m_upper, b.m_lower), multiplyUp(a.m_upper, b.m_upper)};
    return Range(*std::min_element(std::begin(lows), std::end(lows)),
                 *std::max_element(std::begin(highs), std::end(highs)),
                 a.m_integral && b.m_integral);
}

Range Range::r_divide(const Range& a, const Range& b) {
    if (a.m_noValue || b.m_noValue) {
        return noValue();
    }
    // Past this test the divisor has a single sign, so the extreme quotients lie at the corners.
    if (b.contains(0.0)) {
        return unknown();
    }
    const double lows[] = {divideDown(a.m_lower, b.m_lower), divideDown(a.m_lower, b.m_upper),
                           divideDown(a.m_upper, b.m_lower), divideDown(a.m_upper, b.m_upper)};
    const double highs[] = {divideUp(a.m_lower, b.m_lower), divideUp(a.m_lower, b.m_upper),
                            divideUp(a.m_upper, b.m_lower), divideUp(a.m_upper, b.m_upper)};
    double low = *std::min_element(std::begin(lows), std::end(lows));
    double high = *std::max_element(std::begin(highs), std::end(highs));
    const bool integral = a.m_integral && b.m_integral;
    // Widening to whole numbers must come before the constructor rounds inward. 7 / 2 gives 3.5 at
    // both ends and becomes [3, 4]; without this step the bounds would cross at [4, 3] and the
    // range would be empty.
    if (integral) {
        low = std::floor(low);
        high = std::ceil(high);
    }
    return Range(low, high, integral);
}

Range Range::r_intersect(const Range& a, const Range& b) {
    if (a.m_noValue || b.m_noValue) {
        return noValue();
    }
    // Values of an integral range are whole wherever else they lie.
    return Range(std::max(a.m_lower, b.m_lower), std::min(a.m_upper, b.m_upper),
                 a.m_integral || b.m_integral);
}

Range Range::r_union(const Range& a, const Range& b) {
    // Returning the other operand keeps its integral flag, which the empty range's false flag
    // would clear below.
    if (a.m_noValue) {
        return b;
    }
    if (b.m_noValue) {
        return a;
    }
    // A gap between the operands is filled: [0, 1] and [5, 6] give [0, 6].
    return Range(std::min(a.m_lower, b.m_lower), std::max(a.m_upper, b.m_upper),
                 a.m_integral && b.m_integral);
}

} // namespace CG
