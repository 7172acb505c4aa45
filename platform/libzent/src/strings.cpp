#include <libzent/strings.h>

#include <cstring>

extern "C" size_t zentStrlen(const char* text) {
    return text == nullptr ? 0 : std::strlen(text);
}
