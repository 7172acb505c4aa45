// The entry argument of a void value: a call or implementation without that
// argument's data, such as a function without inputs. It matches any void
// actual argument whose name, IOType and ArgOp pass.
#pragma once

#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgVoid : public VekArg {
public:
    // No name, ZMK_IO_INPUT, a void type.
    VekArgVoid();
    VekArgVoid(char const* name, IOType io);
    // Holds `type` when it is a void type; any other type (or none) gives a
    // new void type instead.
    VekArgVoid(char const* name, IOType io, EmbeddedTypeSystem::Type* type);
    VekArgVoid(const VekArgVoid& other);
    VekArgVoid& operator=(const VekArgVoid&) = delete;
    ~VekArgVoid() override;

    // Only an "embedded.voidtype" value; anything else, null included,
    // throws "ArgumentTypePropInvalidType".
    void setTypeProp(qvArray* value) override;
    using VekArg::toString;
    // "void".
    const char* toString(bool full) const override;
    VekArgVoid* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    void serializeArg(std::string& out) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool match(VekArg* actual, const VekControlOptions& opts, MissList* misses) override;
    bool isVoid() const override { return true; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
};

} // namespace ZMK_CORE
