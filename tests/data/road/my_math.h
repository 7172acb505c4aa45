/* The example table's math functions: each returns what the C library's
   function of its type returns, so results agree bit for bit. */
#ifndef MY_MATH_H
#define MY_MATH_H

double my_sin(double x);
float my_sinf(float x);
float my_cosf(float x);
double my_sqrt(double x);
float my_sqrtf(float x);
/* exp(x), delivered through the pointer. */
void my_exp_into(double x, double* y);

#endif
