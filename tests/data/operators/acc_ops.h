#ifndef ACC_OPS_H
#define ACC_OPS_H
#include "host_types.h"
/* int16 +/- int16 -> int16 through an exact sum, saturating or wrapping */
int16_T acc_add_sat(int16_T u1, int16_T u2);
int16_T acc_minus_sat(int16_T u1, int16_T u2);
int16_T acc_add_wrap(int16_T u1, int16_T u2);
#endif
