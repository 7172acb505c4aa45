/* The cosine that wins the tie of the example table. */
#ifndef TUNED_MATH_H
#define TUNED_MATH_H

double cos_tuned(double x);

#endif
