#include "base/vekargnumericconstant.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargnumericconstantcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::Type;

namespace {

int signednessOf(bool isSigned) {
    return isSigned ? NumericType::SIGNEDNESS_SIGNED : NumericType::SIGNEDNESS_UNSIGNED;
}

} // namespace

VekArgNumericConstant::VekArgNumericConstant(char const* name, IOType io, double value,
                                             qvArray* typeValue)
    : VekArgConstant(name, io), m_value(value), m_typeMode(ZMK_TYPEMODE_SIZED) {
    adoptCOSI(VekArgNumericConstantCOS::createPeer(this));
    setTypeProp(typeValue);
}

VekArgNumericConstant::VekArgNumericConstant(char const* name, IOType io, double value,
                                             DataTypeModeEnum mode, bool isSigned, int wordLength,
                                             double slopeAdjustment, int fixedExponent, double bias,
                                             TypeMode typeMode)
    : VekArgConstant(name, io), m_value(value), m_typeMode(typeMode) {
    adoptCOSI(VekArgNumericConstantCOS::createPeer(this));
    setType(new NumericType(mode, signednessOf(isSigned), wordLength, slopeAdjustment,
                            fixedExponent, bias, nullptr));
}

VekArgNumericConstant::VekArgNumericConstant(char const* name, IOType io, double value,
                                             TypeMode typeMode, Type* type)
    : VekArgConstant(name, io), m_value(value), m_typeMode(typeMode) {
    adoptCOSI(VekArgNumericConstantCOS::createPeer(this));
    setType(type);
}

VekArgNumericConstant::VekArgNumericConstant(char const* name, IOType io, bool isSigned,
                                             int wordLength, int fractionLength, TypeMode typeMode,
                                             double value)
    : VekArgConstant(name, io), m_value(value), m_typeMode(typeMode) {
    adoptCOSI(VekArgNumericConstantCOS::createPeer(this));
    setType(new NumericType(isSigned, wordLength, fractionLength));
}

VekArgNumericConstant::VekArgNumericConstant(const VekArgNumericConstant& other)
    : VekArgConstant(other), m_value(other.m_value), m_typeMode(other.m_typeMode) {
    adoptCOSI(VekArgNumericConstantCOS::createPeer(this));
}

VekArgNumericConstant::~VekArgNumericConstant() = default;

void VekArgNumericConstant::setTypeProp(qvArray* value) {
    const HKInterfacePtr held = typeFromHostValue(value, "embedded.numerictype",
                                                  "VekArgNumericConstTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgNumericConstant::toString(bool /*full*/) const {
    static std::string buffer;
    EmbeddedTypeSystem::DataTypePrinter printer;
    buffer = printer.print(getType(), m_typeMode, true, true);
    return buffer.c_str();
}

VekArgNumericConstant* VekArgNumericConstant::getCopy() const {
    return new VekArgNumericConstant(*this);
}

void VekArgNumericConstant::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addReal64(m_value);
    VekArgConstant::addCheckSum(md5);
}

void VekArgNumericConstant::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgNumericConstant>::adopt(new VekArgNumericConstant());
    serializeCreationFromString(out, formatValue(m_value));
    serializeCommonProps(out, *defaults);
    serializePassByType(out, *defaults);
}

const char* VekArgNumericConstant::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

NumericType* VekArgNumericConstant::getNumericType() const {
    Type* type = getType();
    return type != nullptr && type->isNumeric() ? static_cast<NumericType*>(type) : nullptr;
}

const char* VekArgNumericConstant::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgNumericConstant);
}

const char* VekArgNumericConstant::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgNumericConstant);
}

} // namespace ZMK_CORE
