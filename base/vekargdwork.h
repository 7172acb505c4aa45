// The argument of a work vector: state that an implementation keeps between
// calls. It may name the argument from which the work vector takes its
// dimensions. It matches by name, IOType and ArgOp alone, whatever the
// actual argument's kind.
#pragma once

#include "base/typemodevalue.h"
#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgDWork : public VekArg {
public:
    // No name, ZMK_IO_INPUT, no type.
    VekArgDWork();
    VekArgDWork(char const* name, IOType io);
    // Holds `type` of any kind.
    VekArgDWork(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // The copy has its own ArgForDimInfo.
    VekArgDWork(const VekArgDWork& other);
    VekArgDWork& operator=(const VekArgDWork&) = delete;
    ~VekArgDWork() override;

    TypeMode getBaseTypeMode() const override { return m_baseTypeMode; }
    // Any "embedded.type" value; anything else, null included, throws
    // "VekArgTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // The printed type; "dwork" without type and for the short text of an
    // argument whose type is not checked.
    const char* toString(bool full) const override;
    VekArgDWork* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    // "arg = hLib.getVekDWorkFromString('<name>','<type text>');\n".
    void serializeArgCreationFromString(std::string& out) const override;
    bool isDWork() const override { return true; }
    bool getIsUnsized() const override { return isUnsized(m_baseTypeMode); }
    bool requiresLongLongSupport() const override {
        return m_baseTypeMode == ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    bool supportedByPBRSyntax() const override { return false; }

    // A copy of the name; empty when there is none.
    std::string getArgForDimInfo() const;
    // The stored name; null when there is none.
    const char* getArgForDimInfoProp() const { return m_argForDimInfo; }
    // Kept only when 1 to 1024 characters long; otherwise there is none.
    void setArgForDimInfo(const char* name);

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
    TypeModeValue m_baseTypeMode;
    char* m_argForDimInfo = nullptr;
};

} // namespace ZMK_CORE
