#pragma once

// Which rounding modes give the same results on a known set of values: the
// modes differ only on values that need rounding, floor and toward-zero only
// on negative ones, the three nearest modes only on exact ties.

#include <tv_types/fxpmodes.h>

#include <vector>

namespace FXPCORE {

struct RoundingFacts {
    bool roundingNeeded = true; // some value lies between two representable ones
    bool allNonNegative = false;
    bool allNonPositive = false;
    bool tiesPossible = true; // some value lies exactly halfway
};

// Every mode, in the order simplest, floor, ceiling, nearest, zero,
// nearest-ties-away, convergent.
const std::vector<fxpModeRounding>& allRoundingModes();

// The modes (in the order of allRoundingModes) that give the same results as
// `mode` on values with these facts; simplestMeans is the mode the simplest
// one stands for in the operation at hand.
std::vector<fxpModeRounding> equivalentRoundingModes(fxpModeRounding mode,
                                                     fxpModeRounding simplestMeans,
                                                     const RoundingFacts& facts);

} // namespace FXPCORE
