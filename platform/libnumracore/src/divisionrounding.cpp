#include <libnumracore/divisionrounding.h>

#include <libnumracore/exactscaling.h>
#include <libnumracore/quotientrange.h>
#include <libnumracore/roundingequivalence.h>

namespace FXPCORE {

fxpModeRounding resolveSimplestForDivision(const ClientInterface* client) {
    return clientOrDefault(client).simplestRoundingForDivision();
}

std::vector<fxpModeRounding> getEquivalentRoundingModesForDivision(
    const ClientInterface* client, const fxpDataTypeProp& numerator,
    const fxpDataTypeProp& denominator, const fxpDataTypeProp& quotient, fxpModeRounding mode) {
    const auto n = ExactScaling::of(numerator);
    const auto d = ExactScaling::of(denominator);
    const auto q = ExactScaling::of(quotient);
    if (!n || !d || !q) {
        return {mode};
    }
    const auto range = quotientRange(*n, *d);
    if (!range) {
        return {mode};
    }
    // Quotients are rounded on the quotient type's stored-integer axis; they
    // generally need rounding and can meet ties, but their sign may be fixed.
    RoundingFacts facts;
    facts.allNonNegative = q->storedPosition(range->low) >= 0;
    facts.allNonPositive = q->storedPosition(range->high) <= 0;
    return equivalentRoundingModes(mode, resolveSimplestForDivision(client), facts);
}

} // namespace FXPCORE
