/*
 * Replaces the net slope of a cast by a fraction of two unsigned integers. The slope is expanded
 * as a continued fraction until a convergent is close enough, the cast is checked for overflow,
 * and the two terms are returned as values in the narrowest types that hold them. The net input
 * then keeps only its integer part, with the slope carried by the fraction.
 */
#include <libnumra/fxpnetslope.h>

#include <libnumracore/castoracle.h>
#include <libnumracore/exactscaling.h>

#include <optional>
#include <utility>

using namespace FXPCORE;

namespace {

constexpr unsigned maxFactorBits = 127;

unsigned bitLength(const BigInt& value) {
    // Zero has no highest set bit and msb rejects it, so it is handled apart.
    return value == 0 ? 0 : msb(value) + 1;
}

// The first continued-fraction convergent of x within the tolerance, both
// terms below 2^maxFactorBits.
std::optional<std::pair<BigInt, BigInt>> approximate(const Rational& x, const Rational& tolerance) {
    const BigInt limit = BigInt(1) << maxFactorBits;
    // The seed 1/0 precedes the first convergent floor(x)/1 in the recurrence. For 0.75 the
    // convergents run 0/1, 1/1, 3/4.
    BigInt previousP = 1;
    BigInt previousQ = 0;
    BigInt p = floorOf(x);
    BigInt q = 1;
    Rational rest = x - Rational(p);
    while (true) {
        if (p >= limit || q >= limit) {
            return std::nullopt;
        }
        if (abs(Rational(p, q) - x) <= tolerance) {
            return std::make_pair(p, q);
        }
        if (rest == 0) {
            return std::nullopt; // exact already; unreachable with tolerance >= 0
        }
        const Rational inverse = 1 / rest;
        const BigInt term = floorOf(inverse);
        rest = inverse - Rational(term);
        BigInt nextP = term * p + previousP;
        BigInt nextQ = term * q + previousQ;
        previousP = std::move(p);
        previousQ = std::move(q);
        p = std::move(nextP);
        q = std::move(nextQ);
    }
}

// The width is exact, so storing the value never wraps: 10 needs 4 bits. Zero still gets one bit,
// as a word length below 1 is not a valid type.
FXP::DataType unsignedIntegerFor(const BigInt& value) {
    const unsigned bits = bitLength(value);
    return FXP::DataType::integerT(false, bits == 0 ? 1 : static_cast<int>(bits));
}

} // namespace

// On false the reference arguments are left untouched; on true all four are written.
bool fxpCastCanComputNetSlopeViaRationalApproximation(
    const fxpBlockProperties& blockProperties, FXP::DataValue& numerator,
    FXP::DataValue& denominator, const fxpDataTypeProp& netOutput, fxpDataTypeProp& netInput,
    const FXP::MathMode& operationChoices, bool& mayOverflow) {
    // A fraction can only scale, so a net bias rules this form out.
    if (!netInput.isFixedPoint() || netInput.bias != 0.0 || !netOutput.isFixedPoint() ||
        !netOutput.isInteger()) {
        return false;
    }
    const auto input = ExactScaling::of(netInput);
    if (!input || !ExactScaling::of(netOutput)) {
        return false;
    }
    // The slope is known to double precision: a fraction that agrees to a
    // few units in the last place of its adjustment factor is the slope.
    const Rational& slope = input->slope();
    // The tolerance is relative to the slope, so small slopes are matched as closely as large
    // ones. A slope stored as the double nearest 0.1 yields 1/10, not that double's long exact
    // fraction.
    const Rational tolerance = slope * powerOfTwo(-50);
    const auto fraction = approximate(slope, tolerance);
    if (!fraction) {
        return false;
    }
    // Must be built before netInput loses its slope below, or it would judge overflow for a
    // unit-slope input.
    const FXPCORE::CastOracle oracle(blockProperties.getFxpCoreClientInterface(), netInput,
                                     netOutput, operationChoices.rounding,
                                     operationChoices.overflow);
    // An undecided answer keeps the overflow handling.
    mayOverflow = true;
    // Negating an indeterminate answer stays indeterminate, which does not enter the branch.
    if (!oracle.CanOverflow()) {
        mayOverflow = false;
    }
    numerator =
        FXP::DataValue::fromStoredInteger(fraction->first, unsignedIntegerFor(fraction->first));
    denominator =
        FXP::DataValue::fromStoredInteger(fraction->second, unsignedIntegerFor(fraction->second));
    netInput.fixedExponent = 0;
    netInput.slopeAdjustmentFactor = 1.0;
    return true;
}
