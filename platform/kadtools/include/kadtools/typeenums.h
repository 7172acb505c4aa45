// Every enumeration of the embedded type model, in one place.
#pragma once

#include <cstdint>

namespace EmbeddedTypeSystem {

// The kinds of type the model builds. The order is the first key of
// Type::compare.
enum class TypeKind : std::int32_t {
    Numeric = 0,
    Char = 1,
    Complex = 2,
    Matrix = 3,
    Pointer = 4,
    Struct = 5,
    Void = 6,
};

// The numeric enumerations; NumericType derives from this, so they read as
// NumericType::DataTypeModeEnum, NumericType::DATATYPE_DOUBLE and so on.
//
// Two numbers are kept apart on purpose:
// - the data-type MODE says how a type is constructed (which class and
//   which scaling at once); integers are built as binary-point fixed point,
//   mode DTMODE_FIXPT_BINARY_POINT (4), with slope adjustment 1 and bias 0;
// - the data-type CLASS is what matching reads: 0 and 1 are the scaled
//   classes, whose slope and bias count, 2 double, 3 single, 4 boolean.
// An int16 built with mode 4 is of class 0, not boolean.
struct NumericTypeEnums {
    enum DataTypeModeEnum : std::int32_t {
        DTMODE_DOUBLE = 0,
        DTMODE_SINGLE = 1,
        DTMODE_BOOLEAN = 2,
        DTMODE_FIXPT_UNSPECIFIED_SCALING = 3,
        DTMODE_FIXPT_BINARY_POINT = 4,
        DTMODE_FIXPT_SLOPE_BIAS = 5,
        DTMODE_SCALED_DOUBLE_UNSPECIFIED_SCALING = 6,
        DTMODE_SCALED_DOUBLE_BINARY_POINT = 7,
        DTMODE_SCALED_DOUBLE_SLOPE_BIAS = 8,
    };

    // The data-type class.
    enum DataTypeEnum : std::int32_t {
        DATATYPE_FIXED_POINT = 0,   // integers and fixed point
        DATATYPE_SCALED_DOUBLE = 1, // a double that carries a fixed-point scaling
        DATATYPE_DOUBLE = 2,
        DATATYPE_SINGLE = 3,
        DATATYPE_BOOLEAN = 4,
    };

    // How a scaled class is scaled.
    enum ScalingEnum : std::int32_t {
        SCALING_BINARY_POINT = 0, // slope adjustment 1, bias 0: slope 2^exponent
        SCALING_SLOPE_BIAS = 1,
        SCALING_UNSPECIFIED = 2,
    };

    enum SignednessEnum : std::int32_t {
        SIGNEDNESS_UNSIGNED = 0,
        SIGNEDNESS_SIGNED = 1,
        SIGNEDNESS_UNSPECIFIED = 2,
    };
};

} // namespace EmbeddedTypeSystem
