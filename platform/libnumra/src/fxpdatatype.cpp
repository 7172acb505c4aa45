/*
 * Builds data types from their usual descriptions and compares them. The factories fill in a
 * property record, and both containment and equality work on that record.
 */
#include <libnumra/fxpdatatype.h>

#include <libnumra/fxpsupersets.h>

namespace FXP {

// A default-constructed type is double, which doubleT relies on.
DataType::DataType() : m_prop(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0) {}

// The record takes the exponent before the slope adjustment factor, the reverse of the order here.
DataType DataType::fixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor,
                          int fixedExponent, double bias) {
    return DataType(fxpDataTypeProp(FXP_DT_FIXPT, isSigned, wordLength, fixedExponent,
                                    slopeAdjustmentFactor, bias));
}

// The sign flips because a fraction length counts bits right of the point: 4 gives exponent -4, a
// slope of 0.0625.
DataType DataType::binaryPointT(bool isSigned, int wordLength, int fractionLength) {
    return DataType(fxpDataTypeProp(isSigned, wordLength, -fractionLength));
}

DataType DataType::integerT(bool isSigned, int wordLength) {
    return DataType(fxpDataTypeProp(isSigned, wordLength, 0));
}

DataType DataType::doubleT() {
    return DataType();
}

DataType DataType::singleT() {
    return DataType(fxpDataTypeProp(FXP_DT_SINGLE, true, 32, 0, 1.0, 0.0));
}

DataType DataType::halfT() {
    return DataType(fxpDataTypeProp(FXP_DT_HALF, true, 16, 0, 1.0, 0.0));
}

// True when this type holds the other's values, so swapping the operands asks a different
// question.
bool DataType::supersets(const DataType& other) const {
    return fxpDataTypeSupersetsDataType(m_prop, other.m_prop);
}

bool DataType::operator==(const DataType& other) const {
    if (m_prop.mode != other.m_prop.mode) {
        return false;
    }
    // Floating formats are identified by their mode alone.
    return isTrueFixpt() || isScaledDouble() ? m_prop.isEqualIgnoreMode(other.m_prop) : true;
}

} // namespace FXP
