#include "base/vekargconstant.h"

#include "base/scriptingname.h"
#include "bindings/vekargconstantcos.h"

#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ZMK_CORE {

VekArgConstant::VekArgConstant() : VekArgConstant(nullptr, ZMK_IO_INPUT) {}

VekArgConstant::VekArgConstant(char const* name, IOType io)
    : VekArg(name, io, &VekArgConstantCOS::createPeerForRoot) {}

VekArgConstant::VekArgConstant(const VekArgConstant& other) : VekArg(other) {
    adoptCOSI(VekArgConstantCOS::createPeer(this));
}

VekArgConstant::~VekArgConstant() = default;

VekArgConstant* VekArgConstant::getCopy() const {
    return nullptr;
}

void VekArgConstant::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(getPassByType());
    VekArg::addCheckSum(md5);
}

const char* VekArgConstant::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArgConstant::serializePassByType(std::string& out, const VekArgConstant& defaults) const {
    if (getPassByType() == defaults.getPassByType()) {
        return;
    }
    // The name as scripts know it, from the registered enumeration.
    const auto passByEnum =
        std::dynamic_pointer_cast<ivra::TypedEnumStringType>(getPassByTypeEnum());
    const char* name = passByEnum ? passByEnum->getValueName(getPassByType()) : nullptr;
    out += "arg.PassByType = '";
    out += name != nullptr ? name : "";
    out += "';\n";
}

std::string VekArgConstant::formatValue(double value) {
    char text[512];
    std::snprintf(text, sizeof text, "%0.15f", value);
    if (std::strtod(text, nullptr) != value) {
        std::snprintf(text, sizeof text, "%.17g", value);
    }
    return text;
}

const char* VekArgConstant::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgConstant);
}

const char* VekArgConstant::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgConstant);
}

} // namespace ZMK_CORE
