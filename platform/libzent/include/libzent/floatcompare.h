// Tolerant comparison of doubles, used wherever computed scalings (slopes,
// biases) are compared and the last bits of a double may differ.
#pragma once

#include <float.h>

#ifdef __cplusplus
extern "C" {
#endif

// Relative tolerance: 8 units in the last place of 1.0 (about 1.8e-15).
#define ZENT_EQUAL_RELATIVE_EPS (8.0 * DBL_EPSILON)

// Absolute floor: the smallest normal double. Every subnormal, and zero of
// either sign, counts as equal to every other.
#define ZENT_EQUAL_ABSOLUTE_TINY DBL_MIN

// Whether a and b are equal within the tolerance. The rule, in this order:
// - NaN is never equal, not even to NaN;
// - a == b is equal (this covers equal infinities and 0 against -0);
// - an infinity against anything else is not equal;
// - |a| and |b| both at most ZENT_EQUAL_ABSOLUTE_TINY: equal;
// - otherwise equal when |a - b| <= ZENT_EQUAL_RELATIVE_EPS * max(|a|, |b|).
// Returns 1 for equal, 0 otherwise.
int zentEqualWithinEps(double a, double b);

#ifdef __cplusplus
}
#endif
