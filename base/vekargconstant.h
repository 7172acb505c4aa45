// The base of the constant entry arguments: arguments whose value the table
// entry fixes (a shift count, a scale, a character). A constant matches by
// name, IOType and ArgOp alone; its value and type are not compared.
#pragma once

#include "base/vekarg.h"

namespace ZMK_CORE {

class VekArgConstant : public VekArg {
public:
    // No name, ZMK_IO_INPUT, no type.
    VekArgConstant();
    VekArgConstant(char const* name, IOType io);
    VekArgConstant(const VekArgConstant& other);
    VekArgConstant& operator=(const VekArgConstant&) = delete;
    ~VekArgConstant() override;

    // Null: only the kinds are copied.
    VekArgConstant* getCopy() const override;
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    const char* getKorlanPackageClassNameForDisplay() const override;
    bool isConstant() const override { return true; }
    bool supportedByPBRSyntax() const override { return false; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

protected:
    // "arg.PassByType = '<name>';\n" when the PassByType differs from the
    // default's.
    void serializePassByType(std::string& out, const VekArgConstant& defaults) const;
    // A value as the scripts write it: "%0.15f", or all its digits when
    // that form would not read back as the same value.
    static std::string formatValue(double value);
};

} // namespace ZMK_CORE
