/*
 * Forwards each call to the C library function of matching precision, with the exponential stored
 * through a pointer.
 */
#include "my_math.h"

#include <math.h>

double my_sin(double x) { return sin(x); }
float my_sinf(float x) { return sinf(x); }
float my_cosf(float x) { return cosf(x); }
double my_sqrt(double x) { return sqrt(x); }
float my_sqrtf(float x) { return sqrtf(x); }
void my_exp_into(double x, double* y) { *y = exp(x); }
