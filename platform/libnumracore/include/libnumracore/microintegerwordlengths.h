#pragma once

// The bit widths of a target's C integer types, from which the fixed-point
// libraries choose the containers that hold stored integers.

struct MicroIntegerWordLengths {
    int charBits = 8;
    int shortBits = 16;
    int intBits = 32;
    int longBits = 64;
    int longLongBits = 64;

    MicroIntegerWordLengths() = default;
    MicroIntegerWordLengths(int charBits, int shortBits, int intBits, int longBits,
                            int longLongBits)
        : charBits(charBits), shortBits(shortBits), intBits(intBits), longBits(longBits),
          longLongBits(longLongBits) {}

    // The widest of the five.
    int largestInteger() const;

    // The narrowest integer type of the target that holds wordLength bits;
    // beyond the widest, the smallest multiple of the widest. 0 for a word
    // length below 1 or a target without a positive width.
    int containerWordLength(int wordLength) const;

    bool operator==(const MicroIntegerWordLengths& other) const;
    bool operator!=(const MicroIntegerWordLengths& other) const { return !(*this == other); }
};
