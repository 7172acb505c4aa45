// A constant entry argument holding a real value, of a NumericType with its
// TypeMode.
#pragma once

#include "base/typemodevalue.h"

#include "base/vekargconstant.h"

#include <kadtools/typeenums.h>

namespace ZMK_CORE {

class VekArgNumericConstant : public VekArgConstant {
public:
    using DataTypeModeEnum = EmbeddedTypeSystem::NumericTypeEnums::DataTypeModeEnum;

    // The type from a host value, as setTypeProp takes it; TypeMode sized.
    VekArgNumericConstant(char const* name, IOType io, double value, qvArray* typeValue);
    // A new type of that data-type mode. With every default: no name,
    // ZMK_IO_INPUT, the value 0, a signed 16-bit integer, sized.
    explicit VekArgNumericConstant(
        char const* name = nullptr, IOType io = ZMK_IO_INPUT, double value = 0.0,
        DataTypeModeEnum mode = EmbeddedTypeSystem::NumericTypeEnums::DTMODE_FIXPT_BINARY_POINT,
        bool isSigned = true, int wordLength = 16, double slopeAdjustment = 1.0,
        int fixedExponent = 0, double bias = 0.0, TypeMode typeMode = ZMK_TYPEMODE_SIZED);
    // Holds `type` as it is given.
    VekArgNumericConstant(char const* name, IOType io, double value, TypeMode typeMode,
                          EmbeddedTypeSystem::Type* type);
    // A new binary-point type with exponent -fractionLength.
    VekArgNumericConstant(char const* name, IOType io, bool isSigned, int wordLength,
                          int fractionLength, TypeMode typeMode, double value);
    VekArgNumericConstant(const VekArgNumericConstant& other);
    VekArgNumericConstant& operator=(const VekArgNumericConstant&) = delete;
    ~VekArgNumericConstant() override;

    TypeMode getBaseTypeMode() const override { return m_typeMode; }
    // Only an "embedded.numerictype" value; anything else, null included,
    // throws "VekArgNumericConstTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // The printed type, whatever `full` and CheckType say.
    const char* toString(bool full) const override;
    VekArgNumericConstant* getCopy() const override;
    // The value, not the TypeMode.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    // The type when it is numeric; null otherwise.
    EmbeddedTypeSystem::NumericType* getNumericType() const override;
    bool isNumeric() const override { return true; }
    bool requiresLongLongSupport() const override {
        return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool isNumericConstant() const override { return true; }

    double getValue() const { return m_value; }
    void setValue(double value) { m_value = value; }
    TypeMode getTypeMode() const { return m_typeMode; }
    void setTypeMode(TypeMode mode) { m_typeMode = mode; }
    bool getIsUnsizedInt() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_INT; }
    bool getIsUnsizedLong() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONG; }
    bool getIsUnsizedLongLong() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG; }
    // True sets that mode; false goes back to sized only from that mode.
    void setIsUnsizedIntProp(bool on) { m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_INT, on); }
    void setIsUnsizedLongProp(bool on) { m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONG, on); }
    void setIsUnsizedLongLongProp(bool on) {
        m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONGLONG, on);
    }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    double m_value;
    TypeModeValue m_typeMode;
};

} // namespace ZMK_CORE
