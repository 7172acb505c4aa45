/*
 * Computes complex arithmetic part by part on structures passed and returned by value, so a result
 * never overwrites an operand that is still being read. Products use the textbook formula, while
 * division picks one of two scalings by the size of the divisor's parts.
 */
#include "complex_ops.h"

creal_T cplx_add(creal_T u1, creal_T u2)
{
    creal_T y;
    y.re = u1.re + u2.re;
    y.im = u1.im + u2.im;
    return y;
}

creal_T cplx_minus(creal_T u1, creal_T u2)
{
    creal_T y;
    y.re = u1.re - u2.re;
    y.im = u1.im - u2.im;
    return y;
}

creal_T cplx_mul(creal_T u1, creal_T u2)
{
    creal_T y;
    y.re = u1.re * u2.re - u1.im * u2.im;
    y.im = u1.re * u2.im + u1.im * u2.re;
    return y;
}

static real_T magnitude(real_T v)
{
    /* A NaN fails this test and comes back unchanged, as does negative zero. */
    return v < 0 ? -v : v;
}

creal_T cplx_div(creal_T u1, creal_T u2)
{
    creal_T y;
    /* Dividing by the larger part keeps the ratio within -1 to 1 and avoids squaring the divisor.
       For (1+2i)/(4+2i) the ratio is 0.5 and the denominator 5, giving 0.4+0.3i. */
    if (magnitude(u2.re) >= magnitude(u2.im)) {
        real_T ratio = u2.im / u2.re;
        real_T denominator = u2.re + ratio * u2.im;
        y.re = (u1.re + u1.im * ratio) / denominator;
        y.im = (u1.im - u1.re * ratio) / denominator;
    } else {
        real_T ratio = u2.re / u2.im;
        real_T denominator = u2.im + ratio * u2.re;
        y.re = (u1.re * ratio + u1.im) / denominator;
        y.im = (u1.im * ratio - u1.re) / denominator;
    }
    return y;
}

creal_T cplx_conj(creal_T u1)
{
    creal_T y;
    y.re = u1.re;
    y.im = -u1.im;
    return y;
}

creal_T cplx_scale(creal_T u1, real_T u2)
{
    creal_T y;
    y.re = u1.re * u2;
    y.im = u1.im * u2;
    return y;
}

creal32_T cplx_mul_single(creal32_T u1, creal32_T u2)
{
    creal32_T y;
    y.re = u1.re * u2.re - u1.im * u2.im;
    y.im = u1.re * u2.im + u1.im * u2.re;
    return y;
}

creal_T cplx_double_of_single(creal32_T u1)
{
    creal_T y;
    y.re = (real_T)u1.re;
    y.im = (real_T)u1.im;
    return y;
}

creal_T cplx_minus_reversed(creal_T u1, creal_T u2)
{
    return cplx_minus(u2, u1);
}
