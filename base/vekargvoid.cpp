#include "base/vekargvoid.h"

#include "base/scriptingname.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargvoidcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/voidtype.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

VekArgVoid::VekArgVoid() : VekArgVoid(nullptr, ZMK_IO_INPUT) {}

VekArgVoid::VekArgVoid(char const* name, IOType io)
    : VekArg(name, io, &VekArgVoidCOS::createPeerForRoot) {
    setType(new EmbeddedTypeSystem::VoidType(true));
}

VekArgVoid::VekArgVoid(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgVoidCOS::createPeerForRoot) {
    setType(type != nullptr && type->isVoid() ? type : new EmbeddedTypeSystem::VoidType(true));
}

VekArgVoid::VekArgVoid(const VekArgVoid& other) : VekArg(other) {
    adoptCOSI(VekArgVoidCOS::createPeer(this));
}

VekArgVoid::~VekArgVoid() = default;

void VekArgVoid::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.voidtype", "ArgumentTypePropInvalidType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgVoid::toString(bool /*full*/) const {
    return "void";
}

VekArgVoid* VekArgVoid::getCopy() const {
    return new VekArgVoid(*this);
}

void VekArgVoid::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    VekArg::addCheckSum(md5);
}

void VekArgVoid::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgVoid>::adopt(new VekArgVoid());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
}

const char* VekArgVoid::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

bool VekArgVoid::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool kindMatches = actual->isVoid();
    if (!kindMatches && isRecording(opts, misses)) {
        recordDataTypeMiss(*actual, *misses);
    }
    return VekArg::match(actual, opts, misses) && kindMatches;
}

const char* VekArgVoid::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgVoid);
}

const char* VekArgVoid::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgVoid);
}

} // namespace ZMK_CORE
