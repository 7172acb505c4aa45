/*
 * Forwards each function to the C math library, reordering swapped arguments, unpacking the
 * structure or writing through a pointer where the signature differs.
 */
#include "rewrite_impl.h"

#include <math.h>

double my_atan2_swapped(double x, double y) { return atan2(y, x); }
double my_hypot(double b, double a) { return hypot(a, b); }
void f_impl(double u, double* y) { *y = exp(u); }
double my_root(double x, double n) { return n == 3.0 ? cbrt(x) : pow(x, 1.0 / n); }
double my_pow(const Pair* s) { return pow(s->first, s->second); }
float my_logf(float x) { return logf(x); }
double my_sqrt(double x) { return sqrt(x); }
