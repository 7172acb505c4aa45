/*
 * Implements a constant entry argument that stores a real and an imaginary part beside a complex
 * type and its base type mode. The parts and the mode feed the checksum, and the parts also go
 * into the creation text of the script. Printing uses the mode but ignores the full flag. The type
 * starts without a base type unless a caller supplies one or sets it later.
 */
#include "base/vekargcomplexconstant.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargcomplexconstantcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/complextype.h>
#include <kadtools/md5checksummodendian.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

VekArgComplexConstant::VekArgComplexConstant(char const* name, IOType io, double re, double im)
    : VekArgConstant(name, io), m_re(re), m_im(im) {
    // The peer is created here, for this object, as no factory is passed to VekArgConstant.
    adoptCOSI(VekArgComplexConstantCOS::createPeer(this));
    setType(new EmbeddedTypeSystem::ComplexType(true));
}

// Takes the caller's type instead of creating one; the base type mode is not derived from it and
// stays at its default until setBaseTypeMode or a property setter changes it.
VekArgComplexConstant::VekArgComplexConstant(char const* name, IOType io, Type* type, double re,
                                             double im)
    : VekArgConstant(name, io), m_re(re), m_im(im) {
    adoptCOSI(VekArgComplexConstantCOS::createPeer(this));
    if (type == nullptr || !type->isComplex()) {
        throwDiagnostic("VekArgCplxConstConstrInvalidParamType");
    }
    setType(type);
}

// Copies the mode along with both parts; leaving it out would turn a copy of an unsized constant
// into a sized one.
VekArgComplexConstant::VekArgComplexConstant(const VekArgComplexConstant& other)
    : VekArgConstant(other), m_re(other.m_re), m_im(other.m_im),
      m_baseTypeMode(other.m_baseTypeMode) {
    adoptCOSI(VekArgComplexConstantCOS::createPeer(this));
}

VekArgComplexConstant::~VekArgComplexConstant() = default;

void VekArgComplexConstant::setTypeProp(qvArray* value) {
    // Must outlive the setType call, since the type pointer is obtained from this interface.
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.complextype", "VekArgCplxConstTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgComplexConstant::toString(bool /*full*/) const {
    // The buffer is shared between all objects of this class; copy the text before calling again.
    static std::string buffer;
    EmbeddedTypeSystem::DataTypePrinter printer;
    buffer = printer.print(getType(), m_baseTypeMode, true, true);
    return buffer.c_str();
}

VekArgComplexConstant* VekArgComplexConstant::getCopy() const {
    return new VekArgComplexConstant(*this);
}

void VekArgComplexConstant::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    // Real part before imaginary part: the order keeps 1 + 2i and 2 + 1i apart in the checksum
    // input.
    md5.addReal64(m_re);
    md5.addReal64(m_im);
    md5.addInt32(m_baseTypeMode);
    VekArgConstant::addCheckSum(md5);
}

void VekArgComplexConstant::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgComplexConstant>::adopt(new VekArgComplexConstant());
    // Both parts are written even when zero, joined by a comma without a space, in the order real,
    // imaginary. The common and pass-by properties follow, because they apply to the argument this
    // text creates.
    serializeCreationFromString(out, formatValue(m_re) + "," + formatValue(m_im));
    serializeCommonProps(out, *defaults);
    serializePassByType(out, *defaults);
}

const char* VekArgComplexConstant::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

const char* VekArgComplexConstant::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgComplexConstant);
}

const char* VekArgComplexConstant::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgComplexConstant);
}

} // namespace ZMK_CORE
