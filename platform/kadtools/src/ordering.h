// Helpers that keep equality, order, hashing and checksums of the type
// kinds consistent with each other.
#pragma once

#include <kadtools/md5checksummodendian.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace EmbeddedTypeSystem {
namespace detail {

template <typename T> int compareValues(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Doubles in types are compared so that the relation is an equivalence:
// 0 and -0 are equal, NaN equals NaN and sorts after every number.
inline bool sameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline int compareDoubles(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB) {
        return compareValues(nanA, nanB);
    }
    return compareValues(a, b);
}

inline std::size_t hashDouble(double value) {
    if (std::isnan(value)) {
        return 0x7ff8u;
    }
    return std::hash<double>()(value == 0.0 ? 0.0 : value);
}

inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// A text as its length and its bytes, so that neighbouring texts cannot
// run into each other.
inline void addText(MD5CheckSumModEndian& md5, const std::string& text) {
    md5.addInt32(static_cast<std::int32_t>(text.size()));
    md5.addn(text.data(), text.size());
}

} // namespace detail
} // namespace EmbeddedTypeSystem
