// The entry argument of a character scalar. Its type is a CharType, and
// with CheckType on it matches only an actual character argument of an
// equal type.
#pragma once

#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgChar : public VekArg {
public:
    // A signed 8-bit character without name, ZMK_IO_INPUT.
    VekArgChar();
    // Holds `type`, which must be a character type; otherwise throws
    // "VekArgCharConstrInvalidParamType".
    VekArgChar(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    // A new CharType of that signedness and word length.
    VekArgChar(char const* name, IOType io, bool isSigned, int wordLength);
    VekArgChar(const VekArgChar& other);
    VekArgChar& operator=(const VekArgChar&) = delete;
    ~VekArgChar() override;

    // Only an "embedded.chartype" value; anything else, null included,
    // throws "VekArgCharTypePropInvalidParamType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "char" for the short text of an argument whose type is not checked;
    // otherwise the printed type.
    const char* toString(bool full) const override;
    VekArgChar* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    bool isChar() const override { return true; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
};

} // namespace ZMK_CORE
