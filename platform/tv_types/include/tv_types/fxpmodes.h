#pragma once

// Rounding and overflow modes of fixed-point casts and operations. The values
// are shared with the IR library, which stores them on its expressions.

#include <cstdint>

enum fxpModeRounding_tag : int32_t {
    FXP_ROUND_ZERO = 0,       // toward zero
    FXP_ROUND_NEAREST = 1,    // nearest, ties toward positive infinity
    FXP_ROUND_CEILING = 2,    // toward positive infinity
    FXP_ROUND_FLOOR = 3,      // toward negative infinity
    FXP_ROUND_SIMPLEST = 4,   // whatever is cheapest for the operation
    FXP_ROUND_NEAREST_QZ = 5, // nearest, ties away from zero
    FXP_ROUND_CONVERGENT = 6, // nearest, ties to even
};
typedef fxpModeRounding_tag fxpModeRounding;

inline constexpr int fxpModeRoundingCount = 7;

enum fxpModeOverflow_tag : int32_t {
    FXP_OVERFLOW_WRAP = 0,
    FXP_OVERFLOW_SATURATE = 1,
};
typedef fxpModeOverflow_tag fxpModeOverflow;
