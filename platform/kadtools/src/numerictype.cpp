#include <kadtools/numerictype.h>

#include "ordering.h"
#include "textformat.h"

#include <kadtools/embeddedtypevisitor.h>

#include <cmath>
#include <stdexcept>

namespace EmbeddedTypeSystem {

namespace {

using Enums = NumericTypeEnums;

struct ModeRow {
    Enums::DataTypeModeEnum mode;
    Enums::DataTypeEnum dataType;
    Enums::ScalingEnum scaling;
};

// Each mode is one class with one scaling; the float classes have a single
// mode whatever their (fixed) scaling field holds.
constexpr ModeRow kModes[] = {
    {Enums::DTMODE_DOUBLE, Enums::DATATYPE_DOUBLE, Enums::SCALING_BINARY_POINT},
    {Enums::DTMODE_SINGLE, Enums::DATATYPE_SINGLE, Enums::SCALING_BINARY_POINT},
    {Enums::DTMODE_BOOLEAN, Enums::DATATYPE_BOOLEAN, Enums::SCALING_BINARY_POINT},
    {Enums::DTMODE_FIXPT_UNSPECIFIED_SCALING, Enums::DATATYPE_FIXED_POINT,
     Enums::SCALING_UNSPECIFIED},
    {Enums::DTMODE_FIXPT_BINARY_POINT, Enums::DATATYPE_FIXED_POINT, Enums::SCALING_BINARY_POINT},
    {Enums::DTMODE_FIXPT_SLOPE_BIAS, Enums::DATATYPE_FIXED_POINT, Enums::SCALING_SLOPE_BIAS},
    {Enums::DTMODE_SCALED_DOUBLE_UNSPECIFIED_SCALING, Enums::DATATYPE_SCALED_DOUBLE,
     Enums::SCALING_UNSPECIFIED},
    {Enums::DTMODE_SCALED_DOUBLE_BINARY_POINT, Enums::DATATYPE_SCALED_DOUBLE,
     Enums::SCALING_BINARY_POINT},
    {Enums::DTMODE_SCALED_DOUBLE_SLOPE_BIAS, Enums::DATATYPE_SCALED_DOUBLE,
     Enums::SCALING_SLOPE_BIAS},
};

struct FloatRow {
    Enums::DataTypeEnum dataType;
    int wordLength;
    int signedness;
    const char* className;
    const char* scriptName;
};

constexpr FloatRow kFloatClasses[] = {
    {Enums::DATATYPE_DOUBLE, 64, Enums::SIGNEDNESS_SIGNED, "double", "double"},
    {Enums::DATATYPE_SINGLE, 32, Enums::SIGNEDNESS_SIGNED, "single", "single"},
    {Enums::DATATYPE_BOOLEAN, 1, Enums::SIGNEDNESS_UNSIGNED, "logical", "boolean"},
};

const ModeRow& modeRow(Enums::DataTypeModeEnum mode) {
    for (const ModeRow& row : kModes) {
        if (row.mode == mode) {
            return row;
        }
    }
    throw std::invalid_argument("NumericType: unknown data-type mode " + std::to_string(mode));
}

const FloatRow* floatRow(Enums::DataTypeEnum dataType) {
    for (const FloatRow& row : kFloatClasses) {
        if (row.dataType == dataType) {
            return &row;
        }
    }
    return nullptr;
}

bool isScaledClass(Enums::DataTypeEnum dataType) {
    return dataType == Enums::DATATYPE_FIXED_POINT || dataType == Enums::DATATYPE_SCALED_DOUBLE;
}

void checkSignedness(int signedness) {
    if (signedness < Enums::SIGNEDNESS_UNSIGNED || signedness > Enums::SIGNEDNESS_UNSPECIFIED) {
        throw std::invalid_argument("NumericType: signedness must be 0, 1 or 2, not " +
                                    std::to_string(signedness));
    }
}

void checkSlope(double slope, const char* what) {
    if (!std::isfinite(slope) || slope <= 0.0) {
        throw std::invalid_argument(std::string("NumericType: the ") + what +
                                    " must be finite and positive");
    }
}

void checkBias(double bias) {
    if (!std::isfinite(bias)) {
        throw std::invalid_argument("NumericType: the bias must be finite");
    }
}

} // namespace

NumericType::NumericType(DataTypeModeEnum mode, int signedness, int wordLength,
                         double slopeAdjustment, int fixedExponent, double bias,
                         const char* aliasName, bool complete)
    : Type(TypeKind::Numeric, complete), m_dataType(DATATYPE_FIXED_POINT),
      m_scaling(SCALING_BINARY_POINT), m_signedness(signedness), m_wordLength(wordLength),
      m_fixedExponent(fixedExponent), m_slopeAdjustment(slopeAdjustment), m_bias(bias),
      m_aliasName(aliasName != nullptr ? aliasName : "") {
    const ModeRow& row = modeRow(mode);
    assignClass(row.dataType, row.scaling);
    checkFields();
}

NumericType::NumericType(bool isSigned, int wordLength, int fractionLength, bool complete)
    : NumericType(DTMODE_FIXPT_BINARY_POINT, isSigned ? SIGNEDNESS_SIGNED : SIGNEDNESS_UNSIGNED,
                  wordLength, 1.0, -fractionLength, 0.0, nullptr, complete) {}

NumericType::NumericType(DataTypeEnum dataType, ScalingEnum scaling, int signedness, int wordLength,
                         double slopeAdjustment, int fixedExponent, double bias, bool complete)
    : Type(TypeKind::Numeric, complete), m_dataType(DATATYPE_FIXED_POINT),
      m_scaling(SCALING_BINARY_POINT), m_signedness(signedness), m_wordLength(wordLength),
      m_fixedExponent(fixedExponent), m_slopeAdjustment(slopeAdjustment), m_bias(bias) {
    if (dataType < DATATYPE_FIXED_POINT || dataType > DATATYPE_BOOLEAN) {
        throw std::invalid_argument("NumericType: unknown data-type class " +
                                    std::to_string(dataType));
    }
    if (scaling < SCALING_BINARY_POINT || scaling > SCALING_UNSPECIFIED) {
        throw std::invalid_argument("NumericType: unknown scaling " + std::to_string(scaling));
    }
    assignClass(dataType, scaling);
    checkFields();
}

NumericType::NumericType(const NumericType& other) = default;

NumericType& NumericType::operator=(const NumericType& other) = default;

// Stores class and scaling, with the fixed fields of the float classes and
// the binary-point rule of the scaled ones.
void NumericType::assignClass(DataTypeEnum dataType, ScalingEnum scaling) {
    m_dataType = dataType;
    m_scaling = scaling;
    if (const FloatRow* row = floatRow(dataType)) {
        m_scaling = SCALING_BINARY_POINT;
        m_wordLength = row->wordLength;
        m_signedness = row->signedness;
        m_slopeAdjustment = 1.0;
        m_fixedExponent = 0;
        m_bias = 0.0;
        return;
    }
    if (m_scaling == SCALING_BINARY_POINT && (m_slopeAdjustment != 1.0 || m_bias != 0.0)) {
        m_scaling = SCALING_SLOPE_BIAS;
    }
}

void NumericType::checkFields() const {
    checkSignedness(m_signedness);
    if (isScaledClass(m_dataType) && m_wordLength < 1) {
        throw std::invalid_argument("NumericType: word length must be at least 1, not " +
                                    std::to_string(m_wordLength));
    }
    checkSlope(m_slopeAdjustment, "slope adjustment");
    checkBias(m_bias);
}

NumericType::DataTypeModeEnum NumericType::getDataTypeMode() const {
    const bool floatClass = floatRow(m_dataType) != nullptr;
    for (const ModeRow& row : kModes) {
        if (row.dataType == m_dataType && (floatClass || row.scaling == m_scaling)) {
            return row.mode;
        }
    }
    // Class and scaling are validated on every change, so a row exists.
    throw std::logic_error("NumericType: no data-type mode for this class and scaling");
}

void NumericType::setDataTypeMode(DataTypeModeEnum mode) {
    const ModeRow& row = modeRow(mode);
    if (row.scaling == SCALING_BINARY_POINT && isScaledClass(row.dataType)) {
        m_slopeAdjustment = 1.0;
        m_bias = 0.0;
    }
    assignClass(row.dataType, row.scaling);
}

void NumericType::setDataType(int dataType) {
    if (dataType < DATATYPE_FIXED_POINT || dataType > DATATYPE_BOOLEAN) {
        throw std::invalid_argument("NumericType: unknown data-type class " +
                                    std::to_string(dataType));
    }
    assignClass(static_cast<DataTypeEnum>(dataType), m_scaling);
}

void NumericType::setSigned(bool isSigned) {
    m_signedness = isSigned ? SIGNEDNESS_SIGNED : SIGNEDNESS_UNSIGNED;
}

void NumericType::setSignedness(int signedness) {
    checkSignedness(signedness);
    m_signedness = signedness;
}

void NumericType::setWordLength(int wordLength) {
    if (wordLength < 1) {
        throw std::invalid_argument("NumericType: word length must be at least 1, not " +
                                    std::to_string(wordLength));
    }
    m_wordLength = wordLength;
}

void NumericType::setFixedExponent(int fixedExponent) {
    m_fixedExponent = fixedExponent;
    if (isScaledClass(m_dataType) && m_scaling == SCALING_UNSPECIFIED) {
        m_scaling =
            m_slopeAdjustment == 1.0 && m_bias == 0.0 ? SCALING_BINARY_POINT : SCALING_SLOPE_BIAS;
    }
}

double NumericType::getSlope() const {
    return std::ldexp(m_slopeAdjustment, m_fixedExponent);
}

void NumericType::setSlope(double slope) {
    checkSlope(slope, "slope");
    int exponent = 0;
    const double mantissa = std::frexp(slope, &exponent); // slope = mantissa * 2^exponent
    m_slopeAdjustment = 2.0 * mantissa;
    m_fixedExponent = exponent - 1;
    if (isScaledClass(m_dataType)) {
        const bool binaryPoint =
            m_slopeAdjustment == 1.0 && m_bias == 0.0 && m_scaling == SCALING_BINARY_POINT;
        m_scaling = binaryPoint ? SCALING_BINARY_POINT : SCALING_SLOPE_BIAS;
    }
}

void NumericType::setBias(double bias) {
    checkBias(bias);
    m_bias = bias;
    if (isScaledClass(m_dataType) && bias != 0.0) {
        m_scaling = SCALING_SLOPE_BIAS;
    }
}

bool NumericType::isFloat() const {
    return m_dataType == DATATYPE_DOUBLE || m_dataType == DATATYPE_SINGLE;
}

void NumericType::setAliasName(const char* aliasName) {
    m_aliasName = aliasName != nullptr ? aliasName : "";
}

bool NumericType::isequivalent(const NumericType& other) const {
    if (m_dataType != other.m_dataType) {
        return false;
    }
    if (!isScaledClass(m_dataType)) {
        return true;
    }
    return m_signedness == other.m_signedness && m_wordLength == other.m_wordLength &&
           getSlope() == other.getSlope() && m_bias == other.m_bias;
}

std::string NumericType::tostring() const {
    if (const FloatRow* row = floatRow(m_dataType)) {
        return std::string("numerictype('") + row->scriptName + "')";
    }
    std::string text = "numerictype(" + getIsSignedString() + "," + GetWordLengthString();
    switch (m_scaling) {
    case SCALING_BINARY_POINT:
        text += "," + GetFractionLengthString();
        break;
    case SCALING_SLOPE_BIAS:
        text += "," + GetSlopeString() + "," + GetBiasString();
        break;
    case SCALING_UNSPECIFIED:
        break;
    }
    if (m_dataType == DATATYPE_SCALED_DOUBLE) {
        text += ",'DataType','ScaledDouble'";
    }
    return text + ")";
}

std::string NumericType::getEquivalentKorlanClassName() const {
    if (const FloatRow* row = floatRow(m_dataType)) {
        return row->className;
    }
    const bool builtInWidth =
        m_wordLength == 8 || m_wordLength == 16 || m_wordLength == 32 || m_wordLength == 64;
    if (m_dataType != DATATYPE_FIXED_POINT || !builtInWidth || isUnspecifiedSign() ||
        getSlope() != 1.0 || m_bias != 0.0) {
        return std::string();
    }
    return (isSigned() ? "int" : "uint") + std::to_string(m_wordLength);
}

std::string NumericType::getIsSignedString() const {
    switch (m_signedness) {
    case SIGNEDNESS_UNSIGNED:
        return "0";
    case SIGNEDNESS_SIGNED:
        return "1";
    default:
        return "[]";
    }
}

std::string NumericType::GetWordLengthString() const {
    return std::to_string(m_wordLength);
}

std::string NumericType::GetFractionLengthString() const {
    return std::to_string(getFractionLength());
}

std::string NumericType::getFixedExponentString() const {
    return std::to_string(m_fixedExponent);
}

std::string NumericType::GetSlopeString() const {
    const std::string power = "2^" + std::to_string(m_fixedExponent);
    if (m_slopeAdjustment == 1.0) {
        return m_fixedExponent == 0 ? "1" : power;
    }
    const std::string adjustment = detail::shortestDecimal(m_slopeAdjustment);
    return m_fixedExponent == 0 ? adjustment : adjustment + "*" + power;
}

std::string NumericType::GetBiasString() const {
    return detail::shortestDecimal(m_bias);
}

bool NumericType::operator==(const Type& other) const {
    if (!commonEquals(other)) {
        return false;
    }
    const auto& that = static_cast<const NumericType&>(other);
    return m_dataType == that.m_dataType && m_scaling == that.m_scaling &&
           m_signedness == that.m_signedness && m_wordLength == that.m_wordLength &&
           m_fixedExponent == that.m_fixedExponent &&
           detail::sameDouble(m_slopeAdjustment, that.m_slopeAdjustment) &&
           detail::sameDouble(m_bias, that.m_bias) && m_aliasName == that.m_aliasName;
}

void NumericType::accept(EmbeddedTypeVisitor& visitor) const {
    visitor.visit(*this);
}

std::size_t NumericType::hash() const {
    std::size_t seed = commonHash();
    detail::hashCombine(seed, static_cast<std::size_t>(m_dataType));
    detail::hashCombine(seed, static_cast<std::size_t>(m_scaling));
    detail::hashCombine(seed, static_cast<std::size_t>(m_signedness));
    detail::hashCombine(seed, static_cast<std::size_t>(m_wordLength));
    detail::hashCombine(seed, static_cast<std::size_t>(m_fixedExponent));
    detail::hashCombine(seed, detail::hashDouble(m_slopeAdjustment));
    detail::hashCombine(seed, detail::hashDouble(m_bias));
    detail::hashCombine(seed, std::hash<std::string>()(m_aliasName));
    return seed;
}

int NumericType::compare(const Type& other) const {
    if (int order = commonCompare(other)) {
        return order;
    }
    const auto& that = static_cast<const NumericType&>(other);
    if (int order = detail::compareValues(m_dataType, that.m_dataType)) {
        return order;
    }
    if (int order = detail::compareValues(m_scaling, that.m_scaling)) {
        return order;
    }
    if (int order = detail::compareValues(m_signedness, that.m_signedness)) {
        return order;
    }
    if (int order = detail::compareValues(m_wordLength, that.m_wordLength)) {
        return order;
    }
    if (int order = detail::compareValues(m_fixedExponent, that.m_fixedExponent)) {
        return order;
    }
    if (int order = detail::compareDoubles(m_slopeAdjustment, that.m_slopeAdjustment)) {
        return order;
    }
    if (int order = detail::compareDoubles(m_bias, that.m_bias)) {
        return order;
    }
    return detail::compareValues(m_aliasName, that.m_aliasName);
}

bool NumericType::canBeConvertedTo(const Type& target) const {
    return target.isNumeric() || target.isChar() || target.isComplex();
}

void NumericType::addCheckSum(MD5CheckSumModEndian& md5) const {
    addCommonCheckSum(md5, "NumericType");
    md5.addInt32(m_dataType);
    md5.addInt32(m_scaling);
    md5.addInt32(m_signedness);
    md5.addInt32(m_wordLength);
    md5.addInt32(m_fixedExponent);
    md5.addReal64(m_slopeAdjustment);
    md5.addReal64(m_bias);
    detail::addText(md5, m_aliasName);
}

Type* NumericType::clone() const {
    return new NumericType(*this);
}

} // namespace EmbeddedTypeSystem
