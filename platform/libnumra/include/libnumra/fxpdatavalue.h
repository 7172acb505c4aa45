#pragma once

// A value of a data type: a stored integer of a fixed-point type, or a number
// of a floating format, with the math mode it was made under.

#include <libnumra/fxpdatatype.h>
#include <libnumracore/exactscaling.h>
#include <tv_types/fxpmodes.h>

namespace FXP {

// How a value is brought into its type: rounding and overflow handling.
struct MathMode {
    fxpModeRounding rounding = FXP_ROUND_NEAREST;
    fxpModeOverflow overflow = FXP_OVERFLOW_SATURATE;

    // Round to nearest, saturate on overflow.
    static MathMode nearSaturate() { return MathMode{}; }

    bool operator==(const MathMode& other) const {
        return rounding == other.rounding && overflow == other.overflow;
    }
};

class DataValue {
public:
    // 0 as a double.
    DataValue() = default;

    // The number as a double.
    static DataValue fromDouble(double value, MathMode mode = MathMode::nearSaturate());
    // The number brought into a type under the mode: rounded to the type's
    // grid and saturated or wrapped into its range (a fixed-point type), or
    // rounded to nearest in its format (a floating type; not-a-number stays).
    // Throws std::invalid_argument for a fixed-point type the library cannot
    // represent exactly or a value that is not finite.
    static DataValue fromDouble(double value, const DataType& type,
                                MathMode mode = MathMode::nearSaturate());
    // A stored integer of a fixed-point type, wrapped into its range.
    static DataValue fromStoredInteger(const FXPCORE::BigInt& stored, const DataType& type);

    const DataType& dataType() const { return m_type; }
    const MathMode& mathMode() const { return m_mode; }
    // The stored integer (0 for floating types).
    const FXPCORE::BigInt& storedInteger() const { return m_stored; }

    // The real value, rounded to the nearest double.
    double toDouble() const;

    bool operator==(const DataValue& other) const;
    bool operator!=(const DataValue& other) const { return !(*this == other); }

private:
    DataType m_type;
    MathMode m_mode;
    FXPCORE::BigInt m_stored;
    double m_float = 0.0;
};

} // namespace FXP
