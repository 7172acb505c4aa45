/* Fixed-point operations on stored integers, written independently of the
   code generator: what the operator pass's entries name. */
#ifndef FXP_OPS_H
#define FXP_OPS_H

#include "host_types.h"

/* sfix16_En4 * sfix16_En4 -> sfix16_En4 */
int16_T fxp_mul_q4_floor_sat(int16_T u1, int16_T u2);
int16_T fxp_mul_q4_nearest_wrap(int16_T u1, int16_T u2);
/* sfix16_En4 / sfix16_En4 -> sfix16_En4; a quotient by zero is 0 */
int16_T fxp_div_q4_zero_sat(int16_T u1, int16_T u2);
int16_T fxp_div_q4_convergent_wrap(int16_T u1, int16_T u2);
/* int32 * int16 -> int16, wrapping */
int16_T fxp_imul(int32_T u1, int16_T u2);
/* (int8 * int8) >> s -> int32 */
int32_T fxp_mulsra(int8_T u1, int8_T u2, uint8_T u3);
/* sfix16_En4 +/- sfix16_En6 -> sfix16_En4, cast after op, floor, saturate */
int16_T fxp_add_q4_q6_floor_sat(int16_T u1, int16_T u2);
int16_T fxp_minus_q4_q6_floor_sat(int16_T u1, int16_T u2);
/* sfix16_En6 -> sfix8_En2, floor, saturate */
int8_T fxp_cast_q6_q2_floor_sat(int16_T u1);
/* int16 + int16 -> int16, saturate */
int16_T fxp_add_s16_sat(int16_T u1, int16_T u2);
void fxp_add_s16_sat_p(int16_T u1, int16_T u2, int16_T* y1);

#endif
