/* Complex operations on { re; im; } structures, written independently of
   the code generator: what the complex lowering's entries name. Division
   is Smith's: the larger part of the divisor divides the smaller. */
#ifndef COMPLEX_OPS_H
#define COMPLEX_OPS_H

#include "host_types.h"

creal_T cplx_add(creal_T u1, creal_T u2);
creal_T cplx_minus(creal_T u1, creal_T u2);
creal_T cplx_mul(creal_T u1, creal_T u2);
creal_T cplx_div(creal_T u1, creal_T u2);
creal_T cplx_conj(creal_T u1);
/* complex times real: both parts scaled */
creal_T cplx_scale(creal_T u1, real_T u2);
creal32_T cplx_mul_single(creal32_T u1, creal32_T u2);
creal_T cplx_double_of_single(creal32_T u1);
/* u2 - u1: an entry with its arguments the wrong way round */
creal_T cplx_minus_reversed(creal_T u1, creal_T u2);

#endif
