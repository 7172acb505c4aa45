// A scalar numeric entry argument: integer, floating point, boolean or fixed
// point. Its type equality (numericTypesAreEqual) is also the element
// comparison of the complex, matrix, pointer and structure kinds. An
// unsized argument takes its word length from the target (the int, long or
// long long width of the matching options) instead of its type.
#pragma once

#include "base/typemodevalue.h"
#include "base/vekarg.h"

#include <kadtools/typeenums.h>
#include <tv_types/fxpdatatypeprop.h>

namespace ZMK_CORE {

class VekArgNumeric : public VekArg {
public:
    using DataTypeModeEnum = EmbeddedTypeSystem::NumericTypeEnums::DataTypeModeEnum;
    using DataTypeEnum = EmbeddedTypeSystem::NumericTypeEnums::DataTypeEnum;
    using ScalingEnum = EmbeddedTypeSystem::NumericTypeEnums::ScalingEnum;

    // The type from a host value, as setTypeProp takes it.
    VekArgNumeric(char const* name, IOType io, qvArray* typeValue);
    // Holds `type` (one reference on its interface).
    VekArgNumeric(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // A new binary-point type with exponent -fractionLength.
    VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias, bool isSigned,
                  int wordLength, int fractionLength, TypeMode typeMode);
    // A new type of that class and scaling.
    VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias,
                  DataTypeEnum dataType, ScalingEnum scaling, bool isSigned, int wordLength,
                  double slopeAdjustment, int fixedExponent, double bias, TypeMode typeMode);
    // A new type of that data-type mode. With every default this is the
    // default argument: a signed 16-bit binary-point type with exponent -15.
    explicit VekArgNumeric(
        char const* name = nullptr, IOType io = ZMK_IO_INPUT, bool checkSlope = true,
        bool checkBias = true,
        DataTypeModeEnum mode = EmbeddedTypeSystem::NumericTypeEnums::DTMODE_FIXPT_BINARY_POINT,
        bool isSigned = true, int wordLength = 16, double slopeAdjustment = 1.0,
        int fixedExponent = -15, double bias = 0.0, TypeMode typeMode = ZMK_TYPEMODE_SIZED);
    // Holds `type`; the query builders make call-site arguments this way.
    VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias, TypeMode typeMode,
                  EmbeddedTypeSystem::NumericType* type);
    VekArgNumeric(const VekArgNumeric& other);
    VekArgNumeric& operator=(const VekArgNumeric&) = delete;
    ~VekArgNumeric() override;

    // --- Overrides ------------------------------------------------------------
    TypeMode getBaseTypeMode() const override { return m_typeMode; }
    // Only an "embedded.numerictype" value; anything else, null included,
    // throws "VekArgNumericTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "numeric" for the short text of an argument whose type is not
    // checked; otherwise the printed type.
    const char* toString(bool full) const override;
    VekArgNumeric* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    // Slope (1), bias (2) or both (3) are no longer checked.
    void setWildCardMode(WildCardMode mode) override;
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    // The argument's type when it is numeric; null otherwise.
    EmbeddedTypeSystem::NumericType* getNumericType() const override;
    // 10 per byte of word-length difference, plus 1 when the signedness
    // differs; only when every value of the actual fits this argument.
    bool computeDistance(VekArg* actual, unsigned int* distance, const VekControlOptions& opts,
                         bool allowBiggerThanInt) override;
    bool biggerThanTargetInt(int bits) const override;
    bool isNumeric() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_typeMode); }
    bool requiresLongLongSupport() const override {
        return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool getCheckSlope() const override { return m_checkSlope; }
    bool getCheckBias() const override { return m_checkBias; }

    // --- Accessors ------------------------------------------------------------
    void setCheckSlope(bool checkSlope) { m_checkSlope = checkSlope; }
    void setCheckBias(bool checkBias) { m_checkBias = checkBias; }
    TypeMode getTypeMode() const { return m_typeMode; }
    void setTypeMode(TypeMode typeMode) { m_typeMode = typeMode; }
    bool getIsUnsizedInt() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_INT; }
    bool getIsUnsizedLong() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONG; }
    bool getIsUnsizedLongLong() const { return m_typeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG; }
    // True sets that mode; false goes back to sized only from that mode.
    void setIsUnsizedIntProp(bool on) { m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_INT, on); }
    void setIsUnsizedLongProp(bool on) { m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONG, on); }
    void setIsUnsizedLongLongProp(bool on) {
        m_typeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONGLONG, on);
    }

    // The fixed-point record of the type, with the target's width for an
    // unsized TypeMode.
    fxpDataTypeProp getFxpDtProp(const VekControlOptions& opts) const;

    // Type equality. `a` with `modeA` is the actual's side, `b` with `modeB`
    // the entry's. Class and signedness always count; the word length counts
    // as the TypeModes say (int and size_t stand for each other); slope and
    // bias count only for the scaled classes, and only when checked.
    static bool numericTypesAreEqual(const EmbeddedTypeSystem::NumericType* a,
                                     const EmbeddedTypeSystem::NumericType* b, short charBits,
                                     short shortBits, short intBits, short longBits,
                                     short longLongBits, bool checkSlope, bool checkBias,
                                     TypeMode modeA, TypeMode modeB);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    bool m_checkSlope;
    bool m_checkBias;
    TypeModeValue m_typeMode;
};

} // namespace ZMK_CORE
