/*
 * Decides during construction whether a cast between two types can round or overflow, and gathers
 * the facts that show which rounding modes agree for it. Two fixed-point types are compared
 * exactly on the destination's stored-integer axis; pairs with a floating side are settled from
 * the format's limits, or taken as able to do both. The later query for equivalent modes reads
 * only the stored facts, and without them it answers with the requested mode alone.
 */
#include <libnumracore/castoracle.h>

#include <libnumracore/exactscaling.h>
#include <libnumracore/floatformat.h>
#include <libnumracore/halfwaypoints.h>

namespace FXPCORE {

CastOracle::CastOracle(const ClientInterface* client, const fxpDataTypeProp& source,
                       const fxpDataTypeProp& destination, fxpModeRounding rounding,
                       fxpModeOverflow overflow)
    : m_client(clientOrDefault(client)), m_source(source), m_destination(destination),
      m_rounding(rounding), m_overflow(overflow) {
    if (source.isFixedPoint() && destination.isFixedPoint()) {
        analyseFixedToFixed();
    } else {
        analyseWithFloat();
    }
}

void CastOracle::analyseFixedToFixed() {
    const auto src = ExactScaling::of(m_source);
    const auto dst = ExactScaling::of(m_destination);
    if (!src || !dst) {
        return;
    }
    // A source stored integer k lands at u(k) = ratio * k + offset on the
    // destination's stored-integer axis; ratio is positive, so u grows with k.
    const Rational ratio = src->slope() / dst->slope();
    // Source slope 1/4 and destination slope 1/2 with equal biases give ratio 1/2 and offset 0, so
    // k = 3 lands at 3/2, a tie.
    const Rational offset = (src->bias() - dst->bias()) / dst->slope();
    const Rational low = ratio * Rational(src->storedMin()) + offset;
    const Rational high = ratio * Rational(src->storedMax()) + offset;

    RoundingFacts facts;
    if (src->storedMin() == src->storedMax()) {
        facts.roundingNeeded = !isInteger(low);
    } else {
        // If two neighbouring stored integers both land on integers, their difference, the ratio,
        // is an integer, and so is the offset.
        facts.roundingNeeded = !(isInteger(ratio) && isInteger(offset));
    }
    facts.allNonNegative = low >= 0;
    facts.allNonPositive = high <= 0;
    facts.tiesPossible =
        facts.roundingNeeded && hasHalfwayPoint(ratio, offset, src->storedMin(), src->storedMax());
    m_facts = facts;
    m_canRound = facts.roundingNeeded;

    // SIMPLEST is resolved through the client first, because roundToInteger would treat it as
    // floor.
    const fxpModeRounding mode =
        m_rounding == FXP_ROUND_SIMPLEST ? m_client.simplestRoundingForCast() : m_rounding;
    // Every rounding mode is monotone, so the extremes come from the ends.
    const BigInt lowest = roundToInteger(low, mode);
    const BigInt highest = roundToInteger(high, mode);
    // The rounded ends are tested: with a stored maximum of 255, a high end of 255.5 fits under
    // floor but becomes 256 under ceiling.
    m_canOverflow = lowest < dst->storedMin() || highest > dst->storedMax();
}

void CastOracle::analyseWithFloat() {
    const auto srcFloat = floatFormatOfMode(m_source.mode);
    const auto dstFloat = floatFormatOfMode(m_destination.mode);
    if (m_source.isFixedPoint() && dstFloat) {
        const auto src = ExactScaling::of(m_source);
        if (!src) {
            return;
        }
        const Rational largest =
            abs(src->realMin()) > abs(src->realMax()) ? abs(src->realMin()) : abs(src->realMax());
        m_canOverflow = largest > dstFloat->maxFinite();
        m_canRound = !floatHoldsAllValues(*dstFloat, *src);
    } else if (srcFloat && m_destination.isFixedPoint()) {
        // Floating values reach infinity and fall between any two stored
        // integers.
        if (!ExactScaling::of(m_destination)) {
            return;
        }
        m_canOverflow = true;
        m_canRound = true;
    } else if (srcFloat && dstFloat) {
        const bool holds = dstFloat->holdsAllOf(*srcFloat);
        m_canOverflow = !holds;
        m_canRound = !holds;
    } else {
        return;
    }
    // A cast that holds every value exactly makes the choice of mode irrelevant. Otherwise m_facts
    // stays empty, and no equivalence is claimed.
    if (!m_canRound) {
        RoundingFacts facts;
        facts.roundingNeeded = false;
        m_facts = facts;
    }
}

std::vector<fxpModeRounding> CastOracle::getEquivalentRoundingModes() const {
    if (!m_facts) {
        return {m_rounding};
    }
    return equivalentRoundingModes(m_rounding, m_client.simplestRoundingForCast(), *m_facts);
}

} // namespace FXPCORE
