// Text helpers of the utility library.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Length of a NUL-terminated text; 0 for null.
size_t zentStrlen(const char* text);

#ifdef __cplusplus
}
#endif
