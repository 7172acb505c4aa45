#pragma once

// A data type of the fixed-point library: a fixed-point type with its scaling,
// a scaled double, or a floating-point format. It carries the same record as
// fxpDataTypeProp and answers questions about it.

#include <tv_types/fxpdatatypeprop.h>

namespace FXP {

class DataType {
public:
    // The double type.
    DataType();
    explicit DataType(const fxpDataTypeProp& prop) : m_prop(prop) {}

    static DataType fixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor,
                           int fixedExponent, double bias);
    // A binary-point type: slope 2^-fractionLength, no bias.
    static DataType binaryPointT(bool isSigned, int wordLength, int fractionLength);
    static DataType integerT(bool isSigned, int wordLength);
    static DataType doubleT();
    static DataType singleT();
    static DataType halfT();

    const fxpDataTypeProp& prop() const { return m_prop; }
    int mode() const { return m_prop.mode; }

    // A fixed-point type computed on stored integers (not a scaled double,
    // not floating point).
    bool isTrueFixpt() const { return m_prop.mode == FXP_DT_FIXPT; }
    // A true fixed-point type whose scaling is a pure binary point: slope
    // adjustment exactly 1, bias exactly 0.
    bool isTrivialFixpt() const { return isTrueFixpt() && m_prop.hasTrivialScaling(); }
    // A true fixed-point integer: trivial scaling and a zero exponent.
    bool isInteger() const { return isTrivialFixpt() && m_prop.fixedExponent == 0; }
    bool isScaledDouble() const { return m_prop.mode == FXP_DT_SCALED_DOUBLE; }
    bool isDouble() const { return m_prop.mode == FXP_DT_DOUBLE; }
    bool isSingle() const { return m_prop.mode == FXP_DT_SINGLE; }
    bool isHalf() const { return m_prop.mode == FXP_DT_HALF; }
    bool isFloat() const { return isDouble() || isSingle() || isHalf(); }

    bool isSigned() const { return m_prop.isSigned; }
    int wordLength() const { return m_prop.wordLength; }
    int fixedExponent() const { return m_prop.fixedExponent; }
    int fractionLength() const { return -m_prop.fixedExponent; }
    double slopeAdjustmentFactor() const { return m_prop.slopeAdjustmentFactor; }
    double bias() const { return m_prop.bias; }
    double slope() const { return static_cast<double>(m_prop.slope()); }

    // Every value of the other type is one of this type's.
    bool supersets(const DataType& other) const;

    // Same mode and the same values (isEqualIgnoreMode).
    bool operator==(const DataType& other) const;
    bool operator!=(const DataType& other) const { return !(*this == other); }

private:
    fxpDataTypeProp m_prop;
};

} // namespace FXP
