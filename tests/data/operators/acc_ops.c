/* Sums and differences of int16 through an exact sum, then saturated or
   wrapped to int16; and those of sfix16_En4 and sfix16_En6 into sfix16_En6
   on their stored integers: u1 is the En4 input's stored integer already
   multiplied by 4 (so at 2^-6, in 32 bits), u2 the En6 one's. The host's own
   results (compared bit for bit). */
#include "acc_ops.h"
static int16_T saturate16(long long v) {
    return (int16_T)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}
static int16_T wrap16(long long v) {
    unsigned long long bits = (unsigned long long)v & 0xFFFFull;
    return (int16_T)(bits >= 0x8000ull ? (long long)bits - 0x10000ll : (long long)bits);
}
int16_T acc_add_sat(int16_T u1, int16_T u2) { return saturate16((long long)u1 + u2); }
int16_T acc_minus_sat(int16_T u1, int16_T u2) { return saturate16((long long)u1 - u2); }
int16_T acc_add_wrap(int16_T u1, int16_T u2) { return wrap16((long long)u1 + u2); }
int16_T acc_add_wrap_q4_q6(int32_T u1, int16_T u2) { return wrap16((long long)u1 + u2); }
int16_T acc_minus_sat_q4_q6(int32_T u1, int16_T u2) { return saturate16((long long)u1 - u2); }
