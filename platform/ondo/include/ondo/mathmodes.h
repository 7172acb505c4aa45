// The overflow and rounding modes that IR operations carry. The values are the
// ones the fixed-point libraries use, so they pass between the two unchanged.
#pragma once

namespace CG {

enum OverflowMode : unsigned char {
    OVERFLOW_WRAP = 0,
    OVERFLOW_SATURATE = 1,
    OVERFLOW_UNSPECIFIED = 2
};

enum RoundingMode : unsigned char {
    ROUND_ZERO = 0,
    ROUND_NEAREST = 1,
    ROUND_CEILING = 2,
    ROUND_FLOOR = 3,
    ROUND_SIMPLEST = 4,
    ROUND_NEAREST_QZ = 5,
    ROUND_CONVERGENT = 6
};

// The math modes of a call or operation; the two breakpoint switches belong to
// lookup-table algorithms.
struct MathModes {
    OverflowMode overflow = OVERFLOW_WRAP;
    RoundingMode rounding = ROUND_FLOOR;
    bool breakpoint1 = false;
    bool breakpoint2 = false;

    friend bool operator==(const MathModes& a, const MathModes& b) {
        return a.overflow == b.overflow && a.rounding == b.rounding &&
               a.breakpoint1 == b.breakpoint1 && a.breakpoint2 == b.breakpoint2;
    }
    friend bool operator!=(const MathModes& a, const MathModes& b) { return !(a == b); }
};

} // namespace CG
