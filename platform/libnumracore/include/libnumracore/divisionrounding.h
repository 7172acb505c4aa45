#pragma once

// Rounding of fixed-point divisions: what the simplest mode means for them and
// which modes give a division the same quotients.

#include <libnumracore/fxpcoreclientinterface.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <vector>

namespace FXPCORE {

// The mode that the simplest rounding stands for in a division.
fxpModeRounding resolveSimplestForDivision(const ClientInterface* client);

// The modes (the given one included) under which numerator / denominator,
// rounded into the quotient type, gives the same results as under `mode`.
// Only the given mode when a type is not fixed point or cannot be analysed.
std::vector<fxpModeRounding> getEquivalentRoundingModesForDivision(
    const ClientInterface* client, const fxpDataTypeProp& numerator,
    const fxpDataTypeProp& denominator, const fxpDataTypeProp& quotient, fxpModeRounding mode);

} // namespace FXPCORE
