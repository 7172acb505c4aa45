/*
 * Finds the rounding modes that give the same results as a requested one, given what is known
 * about the values. Each mode is reduced to a representative, and those that share the requested
 * mode's representative are returned in the order of the full list.
 */
#include <libnumracore/roundingequivalence.h>

namespace FXPCORE {

namespace {

bool isKnownMode(fxpModeRounding mode) {
    return mode >= FXP_ROUND_ZERO && mode <= FXP_ROUND_CONVERGENT;
}

// The mode that stands for the whole class of modes that behave alike.
int canonicalMode(fxpModeRounding mode, fxpModeRounding simplestMeans, const RoundingFacts& facts) {
    // The facts are the same for every candidate, so all modes get this one value and count as
    // equivalent.
    if (!facts.roundingNeeded) {
        return 0;
    }
    int m = mode == FXP_ROUND_SIMPLEST ? simplestMeans : mode;
    // Truncation is floor at or above zero and ceiling at or below it. NEAREST_QZ joins NEAREST
    // only on the non-negative side: -5/2 goes to -3 under the first but -2 under the second.
    if (facts.allNonNegative) {
        if (m == FXP_ROUND_ZERO) {
            m = FXP_ROUND_FLOOR;
        } else if (m == FXP_ROUND_NEAREST_QZ) {
            m = FXP_ROUND_NEAREST;
        }
    } else if (facts.allNonPositive && m == FXP_ROUND_ZERO) {
        m = FXP_ROUND_CEILING;
    }
    if (!facts.tiesPossible && (m == FXP_ROUND_NEAREST_QZ || m == FXP_ROUND_CONVERGENT)) {
        m = FXP_ROUND_NEAREST;
    }
    return m;
}

} // namespace

const std::vector<fxpModeRounding>& allRoundingModes() {
    static const std::vector<fxpModeRounding> modes = {
        FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR,      FXP_ROUND_CEILING,   FXP_ROUND_NEAREST,
        FXP_ROUND_ZERO,     FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT};
    return modes;
}

std::vector<fxpModeRounding> equivalentRoundingModes(fxpModeRounding mode,
                                                     fxpModeRounding simplestMeans,
                                                     const RoundingFacts& facts) {
    // SIMPLEST has to stand for a concrete mode, or it could not be compared with the others.
    if (!isKnownMode(mode) || simplestMeans == FXP_ROUND_SIMPLEST || !isKnownMode(simplestMeans)) {
        return {mode};
    }
    const int target = canonicalMode(mode, simplestMeans, facts);
    std::vector<fxpModeRounding> result;
    for (fxpModeRounding candidate : allRoundingModes()) {
        if (canonicalMode(candidate, simplestMeans, facts) == target) {
            result.push_back(candidate);
        }
    }
    return result;
}

} // namespace FXPCORE
