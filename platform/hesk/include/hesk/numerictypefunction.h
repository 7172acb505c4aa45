// The host function "numerictype", the host's constructor of fixed-point
// types, answering a scalar object of class "embedded.numerictype":
//
//   numerictype(S, WL, FL)        an integral third input is the fraction
//                                 length (fixed exponent -FL, binary point);
//   numerictype(S, WL, SLOPE)     any other positive one is the slope
//                                 (binary point when it is a power of two);
//   numerictype(S, WL, SLOPE, BIAS)
//   numerictype(S, WL, F, E, BIAS) slope adjustment F and fixed exponent E.
//
// S is 0 or 1. Slopes are kept as a slope adjustment in [1, 2) and a fixed
// exponent, however they are written. Bad inputs raise ErrorIdException
// ("hesk:numerictype:..."); a protected call turns it into a diagnostic.
#pragma once

#include <libqv/qvarray.h>

#include <vector>

namespace EmbeddedTypeSystem {
class NumericType;
}

namespace hesk {

// The type that numerictype(inputs...) stands for; the caller owns it.
EmbeddedTypeSystem::NumericType* makeNumericType(const std::vector<qvArray>& inputs);

// The host function itself.
std::vector<qvArray> numerictypeFunction(int nargout, const std::vector<qvArray>& inputs);

// Registers it under "numerictype" with the host's functions.
void registerNumerictypeFunction();

} // namespace hesk
