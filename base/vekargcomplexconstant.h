// A constant entry argument holding a complex value (real and imaginary
// part), of a ComplexType with its base TypeMode.
#pragma once

#include "base/typemodevalue.h"

#include "base/vekargconstant.h"

namespace ZMK_CORE {

class VekArgComplexConstant : public VekArgConstant {
public:
    // A complex type without base type, base TypeMode sized. With every
    // default: no name, ZMK_IO_INPUT, 0 + 0i.
    explicit VekArgComplexConstant(char const* name = nullptr, IOType io = ZMK_IO_INPUT,
                                   double re = 0.0, double im = 0.0);
    // Holds `type`, which must be a complex type; otherwise throws
    // "VekArgCplxConstConstrInvalidParamType".
    VekArgComplexConstant(char const* name, IOType io, EmbeddedTypeSystem::Type* type, double re,
                          double im);
    VekArgComplexConstant(const VekArgComplexConstant& other);
    VekArgComplexConstant& operator=(const VekArgComplexConstant&) = delete;
    ~VekArgComplexConstant() override;

    TypeMode getBaseTypeMode() const override { return m_baseTypeMode; }
    // Only an "embedded.complextype" value; anything else, null included,
    // throws "VekArgCplxConstTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // The printed type, whatever `full` and CheckType say.
    const char* toString(bool full) const override;
    VekArgComplexConstant* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool isComplex() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_baseTypeMode); }
    bool requiresLongLongSupport() const override {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool isComplexConstant() const override { return true; }

    double getReValue() const { return m_re; }
    void setReValue(double re) { m_re = re; }
    double getImValue() const { return m_im; }
    void setImValue(double im) { m_im = im; }
    void setBaseTypeMode(TypeMode mode) { m_baseTypeMode = mode; }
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

private:
    double m_re;
    double m_im;
    TypeModeValue m_baseTypeMode;
};

} // namespace ZMK_CORE
