#ifndef ACC_OPS_H
#define ACC_OPS_H
#include "host_types.h"
/* int16 +/- int16 -> int16 through an exact sum, saturating or wrapping */
int16_T acc_add_sat(int16_T u1, int16_T u2);
int16_T acc_minus_sat(int16_T u1, int16_T u2);
int16_T acc_add_wrap(int16_T u1, int16_T u2);
/* sfix16_En4 +/- sfix16_En6 -> sfix16_En6 on stored integers: u1 the first
   input's stored integer shifted left by 2, u2 the second's */
int16_T acc_add_wrap_q4_q6(int32_T u1, int16_T u2);
int16_T acc_minus_sat_q4_q6(int32_T u1, int16_T u2);
#endif
