// Memory of the utility library: every block the host's libraries hand to
// each other comes from these four calls, so any of them may free it.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A block of `size` bytes, or null when memory is exhausted. A request for
// 0 bytes still gives a distinct block that zentFree accepts.
void* zentMalloc(size_t size);

// `count` blocks of `size` bytes, all zero; null when memory is exhausted or
// when count * size does not fit in size_t.
void* zentCalloc(size_t count, size_t size);

// Resizes `block` (null acts as zentMalloc). A size of 0 keeps a minimal
// block rather than freeing, so the result is always zentFree's to release.
// On failure the result is null and `block` is left untouched.
void* zentRealloc(void* block, size_t size);

// Releases a block of the three calls above; null is accepted.
void zentFree(void* block);

#ifdef __cplusplus
}
#endif
