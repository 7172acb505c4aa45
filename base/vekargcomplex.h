// The entry argument of a complex value over a numeric base type. The base
// type is compared as a numeric argument's type is, with the base TypeMode
// (an unsized base takes the target's width) and the slope and bias checks.
#pragma once

#include "base/typemodevalue.h"
#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgComplex : public VekArg {
public:
    // No name, ZMK_IO_INPUT, a complex type without base type.
    VekArgComplex();
    VekArgComplex(char const* name, IOType io);
    // Holds `type`, which must be a complex type; otherwise throws
    // "VekArgCplxConstrInvalidParamType".
    VekArgComplex(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // The scripting constructor: the base type and base TypeMode of a type
    // text's row, whose fixed-point wildcards clear the slope or bias check.
    // A text that builds no type throws "VekArgComplexUnknownBaseType".
    VekArgComplex(char const* name, IOType io, char const* baseTypeText);
    VekArgComplex(const VekArgComplex& other);
    VekArgComplex& operator=(const VekArgComplex&) = delete;
    ~VekArgComplex() override;

    TypeMode getBaseTypeMode() const override { return m_baseTypeMode; }
    // Only an "embedded.complextype" value; anything else, null included,
    // throws "VekArgCplxTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "complex" for the short text of an argument whose type is not
    // checked; otherwise the printed type.
    const char* toString(bool full) const override;
    VekArgComplex* getCopy() const override;
    // The slope and bias checks are not part of it.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    void setWildCardMode(WildCardMode mode) override;
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    // The base type when it is numeric; null otherwise.
    EmbeddedTypeSystem::NumericType* getNumericType() const override;
    bool isComplex() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_baseTypeMode); }
    bool requiresLongLongSupport() const override {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool getCheckSlope() const override { return m_checkSlope; }
    bool getCheckBias() const override { return m_checkBias; }

    void setBaseTypeMode(TypeMode mode) { m_baseTypeMode = mode; }
    void setCheckSlope(bool checkSlope) { m_checkSlope = checkSlope; }
    void setCheckBias(bool checkBias) { m_checkBias = checkBias; }
    bool getBaseIsUnsizedInt() const { return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_INT; }
    bool getBaseIsUnsizedLong() const { return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONG; }
    bool getBaseIsUnsizedLongLong() const {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    // True sets that mode; false goes back to sized only from that mode.
    void setBaseIsUnsizedIntProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_INT, on);
    }
    void setBaseIsUnsizedLongProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONG, on);
    }
    void setBaseIsUnsizedLongLongProp(bool on) {
        m_baseTypeMode.setUnsized(ZMK_TYPEMODE_UNSIZED_LONGLONG, on);
    }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

    // The script lines that mark the read-only and volatile types of a
    // base-type chain: "arg.Type.BaseType.Volatile = true;" for the base
    // itself, one ".BaseType" more for each pointer or complex level below.
    static void serializeBaseTypeQualifiers(std::string& out,
                                            const EmbeddedTypeSystem::Type* baseType);

private:
    TypeModeValue m_baseTypeMode;
    bool m_checkSlope = true;
    bool m_checkBias = true;
};

} // namespace ZMK_CORE
