/*
 * Returns the C library's double-precision cosine of its argument unchanged.
 */
#include "tuned_math.h"

#include <math.h>

double cos_tuned(double x) { return cos(x); }
