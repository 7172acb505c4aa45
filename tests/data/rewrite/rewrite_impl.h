/* Implementations of the facade's rewrite cases. Each computes the C
   library's result of its conceptual function unless it says otherwise. */
#ifndef REWRITE_IMPL_H
#define REWRITE_IMPL_H

#include "host_types.h"

/* atan2(y, x) with its arguments the other way round. */
double my_atan2_swapped(double x, double y);
/* hypot(a, b) taking (b, a). */
double my_hypot(double b, double a);
/* exp(u), delivered through the pointer. */
void f_impl(double u, double* y);
/* The n-th root; with n = 3 exactly cbrt(x). */
double my_root(double x, double n);

typedef struct Pair {
    real_T first;
    real_T second;
} Pair;

/* pow(first, second). */
double my_pow(const Pair* s);
/* log in single precision: differs from log on double within float's precision. */
float my_logf(float x);
double my_sqrt(double x);

#endif
