/* memset(p, 0, n) without the fill value. The table names no source file,
   so the function lives in its header. It writes byte by byte: another way
   to the same bytes. */
#ifndef FAST_ZERO_H
#define FAST_ZERO_H

#include "host_types.h"

static inline void fast_zero(uint8_T* p, uint32_T n) {
    uint32_T i;
    for (i = 0; i < n; ++i) {
        p[i] = 0;
    }
}

#endif
