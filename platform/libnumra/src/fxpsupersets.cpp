/*
 * Decides whether one data type can hold every value of another. The pair of modes picks the test:
 * two fixed-point types are compared on the larger one's stored axis, and a floating superset is
 * checked through its format. Pairs with no test, such as a fixed-point superset of a floating
 * type, give false.
 */
#include <libnumra/fxpsupersets.h>

#include <libnumracore/exactscaling.h>
#include <libnumracore/floatformat.h>

using namespace FXPCORE;

namespace {

bool fixedSupersetsFixed(const ExactScaling& big, const ExactScaling& small) {
    // Positions of the small type's values on the big type's stored axis:
    // ratio * k + offset; all must be integers inside the big range.
    const Rational ratio = small.slope() / big.slope();
    const Rational offset = (small.bias() - big.bias()) / big.slope();
    const Rational low = ratio * Rational(small.storedMin()) + offset;
    const Rational high = ratio * Rational(small.storedMax()) + offset;
    if (!isInteger(low) || !isInteger(high)) {
        return false;
    }
    // Whole end points are not enough: with ratio 1/3 and k from 0 to 3 the ends land on 0 and 1,
    // but k = 1 lands on 1/3.
    if (small.storedMin() != small.storedMax() && !isInteger(ratio)) {
        return false;
    }
    return numerator(low) >= big.storedMin() && numerator(high) <= big.storedMax();
}

} // namespace

bool fxpDataTypeSupersetsDataType(const fxpDataTypeProp& superset, const fxpDataTypeProp& subset) {
    const auto bigFloat = floatFormatOfMode(superset.mode);
    const auto smallFloat = floatFormatOfMode(subset.mode);
    if (superset.isFixedPoint() && subset.isFixedPoint()) {
        const auto big = ExactScaling::of(superset);
        const auto small = ExactScaling::of(subset);
        // A record without an exact scaling gives false, so containment is never claimed
        // undecided.
        return big && small && fixedSupersetsFixed(*big, *small);
    }
    if (bigFloat && subset.isFixedPoint()) {
        const auto small = ExactScaling::of(subset);
        return small && floatHoldsAllValues(*bigFloat, *small);
    }
    if (bigFloat && smallFloat) {
        return bigFloat->holdsAllOf(*smallFloat);
    }
    return false;
}
