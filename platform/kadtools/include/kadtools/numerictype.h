// A scalar number: integer, fixed point, scaled double, double, single or
// boolean. The value a stored integer i stands for is
// slope * i + bias, with slope = slope adjustment * 2^fixed exponent.
//
// The data-type class and the scaling are stored; the data-type mode is
// derived from them (see typeenums.h for why mode and class are two things).
// Rules the setters keep:
// - double, single and boolean have fixed fields: 64, 32 and 1 bits,
//   signed, signed and unsigned, slope adjustment 1, exponent 0, bias 0.
//   Constructing or setting one of these classes (or modes) sets them;
//   the other arguments are ignored.
// - binary-point scaling means slope adjustment 1 and bias 0. Constructing
//   with a binary-point mode and other values stores slope-and-bias scaling,
//   since that is what the values describe; setDataTypeMode to a binary-point
//   mode resets slope adjustment and bias.
// - setSlope and a non-zero setBias turn a binary-point or unspecified
//   scaling of a scaled class into slope and bias (a slope that is a power
//   of two with bias 0 keeps binary point); setFixedExponent turns an
//   unspecified scaling into binary point.
// Invalid values (signedness outside 0..2, a word length below 1 for a
// scaled class, a slope that is not finite and positive, a bias that is not
// finite, an unknown mode or class) throw std::invalid_argument.
#pragma once

#include <kadtools/type.h>

#include <string>

namespace EmbeddedTypeSystem {

class NumericType : public Type, public NumericTypeEnums {
public:
    // The data-type-mode construction; `aliasName` names the type (such as
    // "ptrdiff_t") and may be null.
    NumericType(DataTypeModeEnum mode, int signedness, int wordLength, double slopeAdjustment,
                int fixedExponent, double bias, const char* aliasName = nullptr,
                bool complete = true);
    // Binary-point fixed point with exponent -fractionLength.
    NumericType(bool isSigned, int wordLength, int fractionLength, bool complete = true);
    // From a data-type class and a scaling.
    NumericType(DataTypeEnum dataType, ScalingEnum scaling, int signedness, int wordLength,
                double slopeAdjustment, int fixedExponent, double bias, bool complete = true);
    NumericType(const NumericType& other);
    NumericType& operator=(const NumericType& other);

    DataTypeModeEnum getDataTypeMode() const;
    void setDataTypeMode(DataTypeModeEnum mode);
    // The data-type class, 0 to 4.
    DataTypeEnum getDataType() const { return m_dataType; }
    void setDataType(int dataType);
    ScalingEnum getScaling() const { return m_scaling; }

    int getSignedness() const { return m_signedness; }
    bool isSigned() const { return m_signedness == SIGNEDNESS_SIGNED; }
    bool isUnspecifiedSign() const { return m_signedness == SIGNEDNESS_UNSPECIFIED; }
    void setSigned(bool isSigned);
    void setSignedness(int signedness);

    int getWordLength() const { return m_wordLength; }
    void setWordLength(int wordLength);
    int getFixedExponent() const { return m_fixedExponent; }
    void setFixedExponent(int fixedExponent);
    int getFractionLength() const { return -m_fixedExponent; }
    double getSlopeAdjustment() const { return m_slopeAdjustment; }
    // slope adjustment * 2^fixed exponent.
    double getSlope() const;
    // Splits `slope` into a slope adjustment in [1, 2) and an exponent.
    void setSlope(double slope);
    double getBias() const { return m_bias; }
    void setBias(double bias);

    bool isFloat() const;
    bool isScaledDouble() const { return m_dataType == DATATYPE_SCALED_DOUBLE; }

    bool isAlias() const { return !m_aliasName.empty(); }
    // The alias name, empty when the type has none.
    const char* getIsAliasString() const { return m_aliasName.c_str(); }
    void setAliasName(const char* aliasName);

    // Whether both types stand for the same values: the same class and, for
    // the scaled classes, the same signedness, word length, slope and bias,
    // however the scaling is written. Flags and alias names do not count.
    bool isequivalent(const NumericType& other) const;

    // Host-language text that rebuilds the type (S is 1, 0 or [] for
    // unspecified):
    //   numerictype('double'), numerictype('single'), numerictype('boolean');
    //   binary point: numerictype(S,WL,FL); slope and bias:
    //   numerictype(S,WL,SLOPE,BIAS); unspecified scaling: numerictype(S,WL);
    //   a scaled double adds ,'DataType','ScaledDouble' before the ")".
    std::string tostring() const;

    // "double", "single", "logical", or for a fixed-point type that is a
    // built-in integer (slope 1, bias 0, known sign, 8/16/32/64 bits) its
    // name such as "int16" or "uint8"; empty for every other type.
    std::string getEquivalentKorlanClassName() const;

    // The texts of the fields as tostring() writes them.
    std::string getIsSignedString() const;
    std::string GetWordLengthString() const;
    std::string GetFractionLengthString() const;
    std::string getFixedExponentString() const;
    // "1", "2^E", "A" or "A*2^E" (A the slope adjustment, shortest decimal
    // that reads back exactly).
    std::string GetSlopeString() const;
    // The shortest decimal that reads back exactly.
    std::string GetBiasString() const;

    int getWidth() const override { return m_wordLength; }
    bool isScalar() const override { return true; }
    bool isNumeric() const override { return true; }
    bool operator==(const Type& other) const override;
    void accept(EmbeddedTypeVisitor& visitor) const override;
    std::size_t hash() const override;
    int compare(const Type& other) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "NumericType", flags, then the class, scaling, signedness, word length
    // and fixed exponent (32-bit), slope adjustment and bias (doubles), and
    // the alias name (a text).
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;

private:
    void assignClass(DataTypeEnum dataType, ScalingEnum scaling);
    void checkFields() const;

    DataTypeEnum m_dataType;
    ScalingEnum m_scaling;
    int m_signedness;
    int m_wordLength;
    int m_fixedExponent;
    double m_slopeAdjustment;
    double m_bias;
    std::string m_aliasName;
};

} // namespace EmbeddedTypeSystem
