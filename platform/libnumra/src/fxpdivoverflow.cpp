/*
 * Decides whether a fixed-point division can leave the quotient type's range. The extreme exact
 * quotients are placed on the quotient's stored-integer axis, rounded, and compared with its
 * limits.
 */
#include <libnumra/fxpdivoverflow.h>

#include <libnumracore/divisionrounding.h>
#include <libnumracore/exactscaling.h>
#include <libnumracore/quotientrange.h>

using namespace FXPCORE;

// divisorMayBeZero is only ever set to true, so the caller must initialise it.
bool isDivOverflowPossible(const fxpDataTypeProp& quotient, const fxpDataTypeProp& numerator,
                           const fxpDataTypeProp& denominator, bool& divisorMayBeZero,
                           fxpModeRounding rounding) {
    const auto n = ExactScaling::of(numerator);
    const auto d = ExactScaling::of(denominator);
    const auto q = ExactScaling::of(quotient);
    // A type that cannot be analysed counts as a possible overflow and leaves the zero flag as it
    // was.
    if (!n || !d || !q) {
        return true;
    }
    const auto range = quotientRange(*n, *d);
    // No range means the divisor has no value but zero.
    if (!range) {
        divisorMayBeZero = true;
        return true;
    }
    if (range->divisorMayBeZero) {
        divisorMayBeZero = true;
    }
    const fxpModeRounding mode =
        rounding == FXP_ROUND_SIMPLEST ? resolveSimplestForDivision(nullptr) : rounding;
    // Rounding is monotone, so the extreme quotients give the extreme results.
    const BigInt lowest = roundToInteger(q->storedPosition(range->low), mode);
    const BigInt highest = roundToInteger(q->storedPosition(range->high), mode);
    // With signed 8-bit integers throughout, -128 / -1 gives 128, above 127, so overflow is
    // possible.
    return lowest < q->storedMin() || highest > q->storedMax();
}

// Here the quotient comes last, while the other overload takes it first; all three share one type,
// so the compiler cannot catch a mix-up.
bool isDivOverflowPossible(const fxpDataTypeProp& numerator, const fxpDataTypeProp& denominator,
                           const fxpDataTypeProp& quotient, fxpModeRounding rounding) {
    bool divisorMayBeZero = false;
    return isDivOverflowPossible(quotient, numerator, denominator, divisorMayBeZero, rounding);
}
