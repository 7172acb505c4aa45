#pragma once

// The net nominal data types of a fixed-point cast: the same cast of stored
// integers, with the input carrying the whole change of scaling (net slope
// and net bias) and the output a plain integer.

#include <tv_types/fxpdatatypeprop.h>

// netInput: the input's signedness and word length with slope
// input slope / output slope and bias (input bias - output bias) / output
// slope, normalised; netOutput: the output's signedness and word length with
// trivial scaling. False (both left as they are) unless both are fixed point
// with valid slopes and the net scaling is finite.
bool fxpCastGetNetNominalDatatypes(const fxpDataTypeProp& output, const fxpDataTypeProp& input,
                                   fxpDataTypeProp& netInput, fxpDataTypeProp& netOutput);
