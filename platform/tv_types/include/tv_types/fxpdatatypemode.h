#pragma once

// The data-type modes of a fixed-point data-type record: 0 is a true
// fixed-point (integer-backed) type, every other value a floating-point kind.

#include <cstdint>

enum fxpDataTypeMode : int32_t {
    FXP_DT_FIXPT = 0,
    FXP_DT_SCALED_DOUBLE = 1,
    FXP_DT_DOUBLE = 2,
    FXP_DT_SINGLE = 3,
    FXP_DT_HALF = 4,
};

inline bool fxpDataTypeModeIsFloat(int32_t mode) {
    return mode != FXP_DT_FIXPT;
}
