#pragma once

// Casts whose change of scaling is a rational factor: the net nominal types
// of a cast and the numerator and denominator that compute its net slope as
// y = x * numerator / denominator on stored integers.

#include <libnumra/fxpblockproperties.h>
#include <libnumra/fxpdatavalue.h>
#include <libnumracore/netnominaltypes.h>
#include <tv_types/fxpdatatypeprop.h>

// With netInput and netOutput from fxpCastGetNetNominalDatatypes: finds
// integers p and q with p / q equal to the net slope (netInput's slope) to
// double precision, each below 2^127, the smallest such q first. On success
// numerator and denominator become p and q as unsigned integers of just
// enough bits, netInput becomes its stored integer (trivial scaling),
// mayOverflow tells whether the cast can leave netOutput's range under the
// operation choices (true when that cannot be decided), and the answer is
// true. False, with nothing changed, for a net bias, a netOutput that is not
// a plain integer, or a slope that no such fraction matches.
bool fxpCastCanComputNetSlopeViaRationalApproximation(
    const fxpBlockProperties& blockProperties, FXP::DataValue& numerator,
    FXP::DataValue& denominator, const fxpDataTypeProp& netOutput, fxpDataTypeProp& netInput,
    const FXP::MathMode& operationChoices, bool& mayOverflow);
