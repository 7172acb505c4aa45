// The entry argument of a pointer to a pointee type, possibly a chain of
// pointers. A void pointee on either side accepts any pointee; an unsized
// base TypeMode compares the innermost numeric types with the target's
// widths.
#pragma once

#include "base/typemodevalue.h"
#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgPointer : public VekArg {
public:
    // No name, ZMK_IO_INPUT, a pointer type without pointee.
    VekArgPointer();
    VekArgPointer(char const* name, IOType io);
    // Holds `type`, which must be a pointer type; otherwise throws
    // "VekArgPtrConstrInvalidParamType".
    VekArgPointer(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // The scripting constructor: the pointee and base TypeMode of a type
    // text's row (the text is taken as it is, without wildcards). A text
    // that builds no type throws "VekArgPointerUnknownBaseType".
    VekArgPointer(char const* name, IOType io, char const* baseTypeText);
    VekArgPointer(const VekArgPointer& other);
    VekArgPointer& operator=(const VekArgPointer&) = delete;
    ~VekArgPointer() override;

    TypeMode getBaseTypeMode() const override { return m_baseTypeMode; }
    // Only an "embedded.pointertype" value; anything else, null included,
    // throws "VekArgPtrTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "pointer" (with its qualifiers) for a pointer without pointee and for
    // the short text of an argument whose type is not checked; otherwise the
    // printed type.
    const char* toString(bool full) const override;
    VekArgPointer* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    // The innermost pointee when it is numeric, or the numeric base of a
    // complex one; null otherwise.
    EmbeddedTypeSystem::NumericType* getNumericType() const override;
    bool isPointer() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_baseTypeMode); }
    bool requiresLongLongSupport() const override {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool supportedByPBRSyntax() const override;

    void setBaseTypeMode(TypeMode mode) { m_baseTypeMode = mode; }
    TypeMode getTypeMode() const { return m_baseTypeMode; }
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
    // The pointee of the pointer type; null without one.
    EmbeddedTypeSystem::Type* getPointee() const;

    TypeModeValue m_baseTypeMode;
};

} // namespace ZMK_CORE
