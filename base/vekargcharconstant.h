// A constant entry argument holding one character, of a CharType.
#pragma once

#include "base/vekargconstant.h"

namespace ZMK_CORE {

class VekArgCharConstant : public VekArgConstant {
public:
    // A new CharType of that signedness and word length. With every default:
    // no name, ZMK_IO_INPUT, the character 0, signed, 8 bits.
    explicit VekArgCharConstant(char const* name = nullptr, IOType io = ZMK_IO_INPUT,
                                char value = 0, bool isSigned = true, int wordLength = 8);
    // Holds `type`, which must be a character type; otherwise throws
    // "VekArgCharConstConstrInvalidParamType".
    VekArgCharConstant(char const* name, IOType io, EmbeddedTypeSystem::Type* type, char value);
    VekArgCharConstant(const VekArgCharConstant& other);
    VekArgCharConstant& operator=(const VekArgCharConstant&) = delete;
    ~VekArgCharConstant() override;

    // Only an "embedded.chartype" value; anything else, null included,
    // throws "VekArgCharConstTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // The printed type, whatever `full` and CheckType say.
    const char* toString(bool full) const override;
    VekArgCharConstant* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool isChar() const override { return true; }
    bool isCharConstant() const override { return true; }

    char getValue() const { return m_value; }
    void setValue(char value) { m_value = value; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    char m_value;
};

} // namespace ZMK_CORE
