// The bit widths of the C integer types of a target.
#pragma once

namespace CG {

struct WordLengths {
    int charBits = 8;
    int shortBits = 16;
    int intBits = 32;
    int longBits = 64;
    int longLongBits = 64;

    friend bool operator==(const WordLengths& a, const WordLengths& b) {
        return a.charBits == b.charBits && a.shortBits == b.shortBits && a.intBits == b.intBits &&
               a.longBits == b.longBits && a.longLongBits == b.longLongBits;
    }
    friend bool operator!=(const WordLengths& a, const WordLengths& b) { return !(a == b); }
};

} // namespace CG
