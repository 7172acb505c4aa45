/*
 * Implements an entry argument for one character: it holds a character type, tests actual
 * arguments against it, and writes itself out as script text and checksum input. The constructors
 * and setTypeProp set the type, which match later reads back through getType. The work common to
 * other arguments is left to VekArg helpers, so the overrides mostly supply the character test,
 * the class name and the error names.
 */
#include "base/vekargchar.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargcharcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/chartype.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

VekArgChar::VekArgChar() : VekArgChar(nullptr, ZMK_IO_INPUT, true, 8) {}

VekArgChar::VekArgChar(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgCharCOS::createPeerForRoot) {
    // The null test has to come first, because isChar is called through the pointer.
    if (type == nullptr || !type->isChar()) {
        throwDiagnostic("VekArgCharConstrInvalidParamType");
    }
    setType(type);
}

VekArgChar::VekArgChar(char const* name, IOType io, bool isSigned, int wordLength)
    : VekArg(name, io, &VekArgCharCOS::createPeerForRoot) {
    setType(new EmbeddedTypeSystem::CharType(wordLength, isSigned ? 1 : 0, true));
}

VekArgChar::VekArgChar(const VekArgChar& other) : VekArg(other) {
    // The copy needs a peer made for this object; this path passes no peer factory to VekArg as
    // the other constructors do.
    adoptCOSI(VekArgCharCOS::createPeer(this));
}

VekArgChar::~VekArgChar() = default;

void VekArgChar::setTypeProp(qvArray* value) {
    // The raw type pointer is taken out of this interface, so it must stay in scope until setType
    // has run.
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.chartype", "VekArgCharTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgChar::toString(bool full) const {
    // One buffer serves all VekArgChar objects, so a later call overwrites the text; callers that
    // keep it must copy it.
    static std::string buffer;
    return kindOrTypeText(buffer, "char", full, ZMK_TYPEMODE_SIZED, true, true);
}

VekArgChar* VekArgChar::getCopy() const {
    return new VekArgChar(*this);
}

void VekArgChar::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    VekArg::addCheckSum(md5);
}

void VekArgChar::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgChar>::adopt(new VekArgChar());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
}

const char* VekArgChar::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

bool VekArgChar::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool kindMatches = actual->isChar();
    const auto [recording, result] = matchKindAndBase(actual, kindMatches, opts, misses);
    // A failed match ends here unless misses are being recorded; then the type is still compared
    // so that its miss is reported too.
    if (!result && !recording) {
        return false;
    }
    if (kindMatches && getCheckType()) {
        const Type* entryType = getType();
        const Type* actualType = actual->getType();
        // With a null on either side, the types are equal only if both are null; otherwise the
        // types are compared by value, not by address.
        const bool equal = entryType == nullptr || actualType == nullptr
                               ? entryType == actualType
                               : *entryType == *actualType;
        if (!equal) {
            if (recording) {
                recordDataTypeMiss(*actual, *misses);
            }
            return false;
        }
    }
    // May still be false while recording, when the kind or base check failed but the type raised
    // no further miss.
    return result;
}

const char* VekArgChar::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgChar);
}

const char* VekArgChar::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgChar);
}

} // namespace ZMK_CORE
