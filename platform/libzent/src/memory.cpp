#include <libzent/memory.h>

#include <cstdint>
#include <cstdlib>

namespace {
// malloc(0) may give null, which callers would take for exhaustion.
size_t atLeastOne(size_t size) {
    return size == 0 ? 1 : size;
}
} // namespace

extern "C" void* zentMalloc(size_t size) {
    return std::malloc(atLeastOne(size));
}

extern "C" void* zentCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    if (count == 0 || size == 0) {
        return std::calloc(1, 1);
    }
    return std::calloc(count, size);
}

extern "C" void* zentRealloc(void* block, size_t size) {
    return std::realloc(block, atLeastOne(size));
}

extern "C" void zentFree(void* block) {
    std::free(block);
}
