/*
 * Does fixed-point arithmetic on stored integers in a wider type, then rescales with one rounding
 * and finally saturates or wraps to the output width. Because narrowing comes last, the rounding
 * works on the exact intermediate result.
 */
#include "fxp_ops.h"

static int64_t floor_div(int64_t n, int64_t d)
{
    int64_t q = n / d;
    /* C division truncates toward zero, so an inexact quotient of operands with opposite signs is
       one too high: -7 / 2 gives -3, corrected to -4. */
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

/* Nearest, ties toward positive infinity: floor((2n + d) / 2d) for d > 0. */
static int64_t nearest_div(int64_t n, int64_t d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    /* For n = -40, d = 16 this is floor(-64 / 32) = -2, so -2.5 rounds up. */
    return floor_div(2 * n + d, 2 * d);
}

/* Nearest, ties to the even quotient. */
static int64_t convergent_div(int64_t n, int64_t d)
{
    int64_t q;
    int64_t r;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    q = floor_div(n, d);
    r = n - q * d;
    /* With d = 16, n = 40 leaves q = 2, r = 8 and stays at 2; n = 56 has q = 3 and goes to 4. */
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) {
        q += 1;
    }
    return q;
}

static int16_T saturate16(int64_t v)
{
    return (int16_T)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

static int16_T wrap16(int64_t v)
{
    uint16_t low = (uint16_t)((uint64_t)v & 0xFFFFu);
    /* 40000 lies above the int16 range and becomes 40000 - 65536 = -25536. */
    return low > 32767u ? (int16_T)((int32_t)low - 65536) : (int16_T)low;
}

int16_T fxp_mul_q4_floor_sat(int16_T u1, int16_T u2)
{
    /* The raw product carries 8 fraction bits; dividing by 16 returns to 4. For example 24 * 40 =
       960 gives 60, that is 1.5 * 2.5 = 3.75. */
    return saturate16(floor_div((int64_t)u1 * u2, 16));
}

int16_T fxp_mul_q4_nearest_wrap(int16_T u1, int16_T u2)
{
    return wrap16(nearest_div((int64_t)u1 * u2, 16));
}

int16_T fxp_div_q4_zero_sat(int16_T u1, int16_T u2)
{
    if (u2 == 0) {
        return 0;
    }
    return saturate16(((int64_t)u1 * 16) / u2);
}

int16_T fxp_div_q4_convergent_wrap(int16_T u1, int16_T u2)
{
    if (u2 == 0) {
        return 0;
    }
    return wrap16(convergent_div((int64_t)u1 * 16, u2));
}

int16_T fxp_imul(int32_T u1, int16_T u2)
{
    return wrap16((int64_t)u1 * u2);
}

int32_T fxp_mulsra(int8_T u1, int8_T u2, uint8_T u3)
{
    int32_T product = (int32_T)u1 * (int32_T)u2;
    return (int32_T)floor_div(product, (int64_t)1 << u3);
}

/* sfix16_En4 +/- sfix16_En6 -> sfix16_En4: the exact sum in En6, floored
   once to En4 and saturated */
int16_T fxp_add_q4_q6_floor_sat(int16_T u1, int16_T u2)
{
    return saturate16(floor_div((int64_t)u1 * 4 + u2, 4));
}

int16_T fxp_minus_q4_q6_floor_sat(int16_T u1, int16_T u2)
{
    return saturate16(floor_div((int64_t)u1 * 4 - u2, 4));
}

/* sfix16_En6 -> sfix8_En2: floored to En2 and saturated to 8 bits */
int8_T fxp_cast_q6_q2_floor_sat(int16_T u1)
{
    int64_t v = floor_div(u1, 16);
    return (int8_T)(v > 127 ? 127 : v < -128 ? -128 : v);
}

int16_T fxp_add_s16_sat(int16_T u1, int16_T u2)
{
    int32_T v = (int32_T)u1 + (int32_T)u2;
    return (int16_T)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

void fxp_add_s16_sat_p(int16_T u1, int16_T u2, int16_T *y1)
{
    *y1 = fxp_add_s16_sat(u1, u2);
}
