#include "base/ownedstring.h"

#include <cstdlib>
#include <cstring>

namespace ZMK_CORE {

void setOwnedString(char*& field, char const* text) {
    // Copy before freeing: `text` may be the field's own text.
    char* copy = nullptr;
    if (text != nullptr) {
        // Measure no further than the bound: a longer text is not kept anyway.
        size_t const length = strnlen(text, kMaxOwnedStringLength + 1);
        if (length >= 1 && length <= kMaxOwnedStringLength) {
            copy = static_cast<char*>(std::malloc(length + 1));
            if (copy != nullptr) {
                std::memcpy(copy, text, length + 1);
            }
        }
    }
    freeOwnedString(field);
    field = copy;
}

void freeOwnedString(char*& field) {
    std::free(field);
    field = nullptr;
}

} // namespace ZMK_CORE
