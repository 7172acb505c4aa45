#pragma once

// Containment of data types: whether every value of one is exactly a value of
// another.

#include <tv_types/fxpdatatypeprop.h>

// Every value of `subset` is exactly representable in `superset`: for two
// fixed-point types the grid of the superset divides the subset's values and
// its range covers them; a floating format holds the fixed-point values it
// can represent exactly and the formats it extends; a fixed-point type holds
// no floating format. Records that cannot be analysed give false.
bool fxpDataTypeSupersetsDataType(const fxpDataTypeProp& superset, const fxpDataTypeProp& subset);
