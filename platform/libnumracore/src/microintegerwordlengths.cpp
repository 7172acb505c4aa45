/*
 * Picks the narrowest C integer width that holds a given word length, or a whole number of the
 * widest integers when no single one is enough.
 */
#include <libnumracore/microintegerwordlengths.h>

#include <algorithm>
#include <climits>

int MicroIntegerWordLengths::largestInteger() const {
    return std::max({charBits, shortBits, intBits, longBits, longLongBits});
}

int MicroIntegerWordLengths::containerWordLength(int wordLength) const {
    const int largest = largestInteger();
    if (wordLength < 1 || largest < 1) {
        return 0;
    }
    int best = 0;
    for (int width : {charBits, shortBits, intBits, longBits, longLongBits}) {
        if (width >= wordLength && (best == 0 || width < best)) {
            best = width;
        }
    }
    if (best != 0) {
        return best;
    }
    // Rounds up to whole integers: 65 bits with a largest width of 64 need 2 words, so 128. A
    // total above INT_MAX gives 0, the same answer as invalid input.
    const long long words = (static_cast<long long>(wordLength) + largest - 1) / largest;
    const long long bits = words * largest;
    return bits > INT_MAX ? 0 : static_cast<int>(bits);
}

bool MicroIntegerWordLengths::operator==(const MicroIntegerWordLengths& other) const {
    return charBits == other.charBits && shortBits == other.shortBits && intBits == other.intBits &&
           longBits == other.longBits && longLongBits == other.longLongBits;
}
