/*
 * Implements a constant entry argument that pairs a character type with one character value. Both
 * the type and the value are set at construction; the value then feeds the checksum and the
 * generated script. Unlike the non-constant character argument, it writes its own creation line
 * and sets the value as a property afterwards. Kind-independent properties go through helpers that
 * receive a default-constructed instance as reference.
 */
#include "base/vekargcharconstant.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargcharconstantcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/chartype.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

namespace {

// The character as a script literal: quoted when it is printable (a quote
// doubled inside), else char(<code>), so that no character breaks the
// script line.
std::string characterLiteral(char value) {
    // Going through unsigned char keeps codes above 127 positive where char is signed: a value of
    // -23 gives char(233), not char(-23). The range test below then sends a line feed to char(10),
    // while A stays quoted as 'A'.
    const auto code = static_cast<unsigned char>(value);
    if (code < 0x20 || code > 0x7e) {
        return "char(" + std::to_string(code) + ")";
    }
    // In the script the outer two quotes delimit the literal and the inner pair stands for one
    // quote character.
    return value == '\'' ? std::string("''''") : "'" + std::string(1, value) + "'";
}

} // namespace

VekArgCharConstant::VekArgCharConstant(char const* name, IOType io, char value, bool isSigned,
                                       int wordLength)
    : VekArgConstant(name, io), m_value(value) {
    // VekArgConstant is given no peer factory here, so each constructor, the copy constructor
    // included, makes the peer for its own object.
    adoptCOSI(VekArgCharConstantCOS::createPeer(this));
    setType(new EmbeddedTypeSystem::CharType(wordLength, isSigned ? 1 : 0, true));
}

VekArgCharConstant::VekArgCharConstant(char const* name, IOType io, Type* type, char value)
    : VekArgConstant(name, io), m_value(value) {
    adoptCOSI(VekArgCharConstantCOS::createPeer(this));
    if (type == nullptr || !type->isChar()) {
        throwDiagnostic("VekArgCharConstConstrInvalidParamType");
    }
    setType(type);
}

VekArgCharConstant::VekArgCharConstant(const VekArgCharConstant& other)
    : VekArgConstant(other), m_value(other.m_value) {
    adoptCOSI(VekArgCharConstantCOS::createPeer(this));
}

VekArgCharConstant::~VekArgCharConstant() = default;

void VekArgCharConstant::setTypeProp(qvArray* value) {
    // Keeps the source of the raw type pointer in scope until setType has finished.
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.chartype", "VekArgCharConstTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgCharConstant::toString(bool /*full*/) const {
    // Shared by all objects of this class: the returned pointer shows the new text after the next
    // call.
    static std::string buffer;
    EmbeddedTypeSystem::DataTypePrinter printer;
    buffer = printer.print(getType(), ZMK_TYPEMODE_SIZED, true, true);
    return buffer.c_str();
}

VekArgCharConstant* VekArgCharConstant::getCopy() const {
    return new VekArgCharConstant(*this);
}

void VekArgCharConstant::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    // The value is part of the sum, so two constants that differ only in their character feed
    // different bytes. Changing the order of these additions changes every sum.
    md5.addn(&m_value, 1);
    VekArgConstant::addCheckSum(md5);
}

void VekArgCharConstant::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgCharConstant>::adopt(new VekArgCharConstant());
    const char* name = getName();
    // This line must come first, since the lines that follow assign to properties of the arg it
    // creates.
    out += "arg = ZMK.VekArgCharConstant('";
    out += name != nullptr ? name : "";
    out += "');\n";
    // A new constant already holds character 0, so the line is left out for it; a value of A adds
    // arg.Value = 'A'; to the script.
    if (m_value != 0) {
        out += "arg.Value = " + characterLiteral(m_value) + ";\n";
    }
    serializeCommonProps(out, *defaults);
    serializePassByType(out, *defaults);
}

const char* VekArgCharConstant::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

const char* VekArgCharConstant::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgCharConstant);
}

const char* VekArgCharConstant::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgCharConstant);
}

} // namespace ZMK_CORE
