#include "base/vekargdwork.h"

#include "base/datatypeprinter.h"
#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargdworkcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/type.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

VekArgDWork::VekArgDWork() : VekArgDWork(nullptr, ZMK_IO_INPUT) {}

VekArgDWork::VekArgDWork(char const* name, IOType io)
    : VekArg(name, io, &VekArgDWorkCOS::createPeerForRoot) {}

VekArgDWork::VekArgDWork(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgDWorkCOS::createPeerForRoot) {
    setType(type);
}

VekArgDWork::VekArgDWork(const VekArgDWork& other)
    : VekArg(other), m_baseTypeMode(other.m_baseTypeMode) {
    adoptCOSI(VekArgDWorkCOS::createPeer(this));
    setOwnedString(m_argForDimInfo, other.m_argForDimInfo);
}

VekArgDWork::~VekArgDWork() {
    freeOwnedString(m_argForDimInfo);
}

void VekArgDWork::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.type", "VekArgTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgDWork::toString(bool full) const {
    static std::string buffer;
    if (getType() != nullptr && (getCheckType() || full)) {
        EmbeddedTypeSystem::DataTypePrinter printer;
        buffer = printer.print(getType(), m_baseTypeMode, true, true);
    } else {
        buffer = "dwork";
    }
    return buffer.c_str();
}

VekArgDWork* VekArgDWork::getCopy() const {
    return new VekArgDWork(*this);
}

void VekArgDWork::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_baseTypeMode);
    if (m_argForDimInfo != nullptr) {
        md5.addn(m_argForDimInfo, std::strlen(m_argForDimInfo));
    }
    VekArg::addCheckSum(md5);
}

void VekArgDWork::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgDWork>::adopt(new VekArgDWork());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
    // Block entries size their work vectors from it, so a rebuilt table
    // needs it too.
    if (m_argForDimInfo != nullptr) {
        out += "arg.ArgForDimInfo = '";
        out += m_argForDimInfo;
        out += "';\n";
    }
}

const char* VekArgDWork::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArgDWork::serializeArgCreationFromString(std::string& out) const {
    const char* name = getName();
    out += "arg = hLib.getVekDWorkFromString('";
    out += name != nullptr ? name : "";
    out += "','";
    out += getFormattedDataTypeStr(toString(true));
    out += "');\n";
}

std::string VekArgDWork::getArgForDimInfo() const {
    return m_argForDimInfo != nullptr ? m_argForDimInfo : "";
}

void VekArgDWork::setArgForDimInfo(const char* name) {
    setOwnedString(m_argForDimInfo, name);
}

const char* VekArgDWork::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgDWork);
}

const char* VekArgDWork::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgDWork);
}

} // namespace ZMK_CORE
