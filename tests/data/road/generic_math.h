/* The cosine that loses the tie of the example table. */
#ifndef GENERIC_MATH_H
#define GENERIC_MATH_H

double cos_generic(double x);

#endif
