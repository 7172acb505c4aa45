#include <libnumracore/quotientrange.h>

#include <vector>

namespace FXPCORE {

std::optional<QuotientRange> quotientRange(const ExactScaling& dividend,
                                           const ExactScaling& divisor) {
    // Divisor values slope * k + bias are zero at k0 = -bias / slope; the
    // nonzero values form at most two intervals of one sign each, and over
    // each the quotient takes its extremes at the corners.
    const Rational zeroAt = -divisor.bias() / divisor.slope();
    const BigInt& kmin = divisor.storedMin();
    const BigInt& kmax = divisor.storedMax();
    QuotientRange range;
    range.divisorMayBeZero =
        isInteger(zeroAt) && numerator(zeroAt) >= kmin && numerator(zeroAt) <= kmax;

    std::vector<Rational> divisorEnds;
    const BigInt firstPositive = floorOf(zeroAt) + 1;
    const BigInt lastNegative = ceilOf(zeroAt) - 1;
    if (firstPositive <= kmax) {
        const BigInt from = firstPositive > kmin ? firstPositive : kmin;
        divisorEnds.push_back(divisor.realValue(from));
        divisorEnds.push_back(divisor.realValue(kmax));
    }
    if (lastNegative >= kmin) {
        const BigInt to = lastNegative < kmax ? lastNegative : kmax;
        divisorEnds.push_back(divisor.realValue(kmin));
        divisorEnds.push_back(divisor.realValue(to));
    }
    if (divisorEnds.empty()) {
        return std::nullopt;
    }
    bool first = true;
    for (const Rational& d : divisorEnds) {
        for (const Rational& n : {dividend.realMin(), dividend.realMax()}) {
            const Rational q = n / d;
            if (first || q < range.low) {
                range.low = q;
            }
            if (first || q > range.high) {
                range.high = q;
            }
            first = false;
        }
    }
    return range;
}

} // namespace FXPCORE
