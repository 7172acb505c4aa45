// Number texts of the type model, independent of the C locale.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace EmbeddedTypeSystem {
namespace detail {

// The shortest decimal that reads back as exactly `value`.
inline std::string shortestDecimal(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : "Inf";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace detail
} // namespace EmbeddedTypeSystem
