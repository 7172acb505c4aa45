/*
 * Implements an entry argument for complex values whose numeric base type decides whether an
 * actual argument fits. Next to the type it keeps a base type mode and two flags for slope and
 * bias, which can come from a type text, and passes all three on to printing and matching. match
 * first tests kind and common properties, then hands both base types to the numeric comparison.
 * Serialization writes the creation text first, then property lines, and ends with the qualifiers
 * found down the base-type chain.
 */
#include "base/vekargcomplex.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekargnumeric.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargcomplexcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/complextype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::ComplexType;
using EmbeddedTypeSystem::CompositeType;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::Type;

namespace {

// Writes a line only for a qualifier that is set, so an unqualified type adds nothing to the
// script.
void appendQualifierLines(std::string& out, const std::string& path, const Type& type) {
    if (type.isVolatile()) {
        out += path + ".Volatile = true;\n";
    }
    if (type.isReadOnly()) {
        out += path + ".ReadOnly = true;\n";
    }
}

} // namespace

VekArgComplex::VekArgComplex() : VekArgComplex(nullptr, ZMK_IO_INPUT) {}

VekArgComplex::VekArgComplex(char const* name, IOType io)
    : VekArg(name, io, &VekArgComplexCOS::createPeerForRoot) {
    setType(new ComplexType(true));
}

VekArgComplex::VekArgComplex(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgComplexCOS::createPeerForRoot) {
    // Null is tested before isComplex is called through the pointer.
    if (type == nullptr || !type->isComplex()) {
        throwDiagnostic("VekArgCplxConstrInvalidParamType");
    }
    setType(type);
}

// Delegation comes first so that a complex type without a base is already in place; the parsed
// base is then put into it.
VekArgComplex::VekArgComplex(char const* name, IOType io, char const* baseTypeText)
    : VekArgComplex(name, io) {
    WildCardMode wildCards = ZMK_WILDCARD_NONE;
    TypeFromText base =
        elementTypeFromText(baseTypeText, name, "VekArgComplexUnknownBaseType", wildCards);
    // The cast relies on the delegated constructor having just set a ComplexType. release gives up
    // the parsed type's ownership as it is handed to the complex type.
    static_cast<ComplexType*>(getType())->setBaseType(base.type.release());
    m_baseTypeMode = base.typeMode;
    // Must follow elementTypeFromText, which fills wildCards in; before that call it is still
    // ZMK_WILDCARD_NONE. Inside the constructor the call reaches this class's own setWildCardMode.
    setWildCardMode(wildCards);
}

// The mode and both check flags are copied here because they live in this class, not in VekArg.
VekArgComplex::VekArgComplex(const VekArgComplex& other)
    : VekArg(other), m_baseTypeMode(other.m_baseTypeMode), m_checkSlope(other.m_checkSlope),
      m_checkBias(other.m_checkBias) {
    adoptCOSI(VekArgComplexCOS::createPeer(this));
}

VekArgComplex::~VekArgComplex() = default;

void VekArgComplex::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.complextype", "VekArgCplxTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgComplex::toString(bool full) const {
    // Shared by all objects of this class, so the text lasts only until the next call.
    static std::string buffer;
    return kindOrTypeText(buffer, "complex", full, m_baseTypeMode, m_checkSlope, m_checkBias);
}

VekArgComplex* VekArgComplex::getCopy() const {
    return new VekArgComplex(*this);
}

void VekArgComplex::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_baseTypeMode);
    VekArg::addCheckSum(md5);
}

void VekArgComplex::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgComplex>::adopt(new VekArgComplex());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
    // Without type checking, the scaling flags and base qualifiers play no part in matching, so
    // neither is written.
    if (!getCheckType()) {
        return;
    }
    serializeScalingChecks(out, *defaults);
    if (const auto* complex = dynamic_cast<const ComplexType*>(getType())) {
        serializeBaseTypeQualifiers(out, complex->getBaseType());
    }
}

// Walks from the base type down through pointer and complex levels, lengthening the property path
// at each step. For a pointer base to a volatile numeric type, the pointer is checked under
// arg.Type.BaseType and the numeric type gives arg.Type.BaseType.BaseType.Volatile = true;. A null
// base writes nothing.
void VekArgComplex::serializeBaseTypeQualifiers(std::string& out, const Type* baseType) {
    if (baseType == nullptr) {
        return;
    }
    std::string path = "arg.Type.BaseType";
    appendQualifierLines(out, path, *baseType);
    // Ends at the first type that is neither pointer nor complex, and only those two kinds may be
    // cast to CompositeType below.
    for (const Type* current = baseType; current->isPointer() || current->isComplex();) {
        current = static_cast<const CompositeType*>(current)->getBaseType();
        if (current == nullptr) {
            break;
        }
        path += ".BaseType";
        appendQualifierLines(out, path, *current);
    }
}

const char* VekArgComplex::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArgComplex::setWildCardMode(WildCardMode mode) {
    applyWildCardMode(mode, m_checkSlope, m_checkBias);
}

bool VekArgComplex::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool kindMatches = actual->isComplex();
    const auto [recording, result] = matchKindAndBase(actual, kindMatches, opts, misses);
    // Goes on after a failure only when recording, so that a type miss can be listed as well.
    if (!result && !recording) {
        return false;
    }
    if (!kindMatches || !getCheckType()) {
        return result;
    }
    // The target's integer widths are passed in because an unsized base has no fixed width: an
    // unsized long is compared using longBits. Each side brings its own type mode, but the slope
    // and bias flags are those of this entry.
    const bool equal = VekArgNumeric::numericTypesAreEqual(
        actual->getNumericType(), getNumericType(), opts.charBits, opts.shortBits, opts.intBits,
        opts.longBits, opts.longLongBits, m_checkSlope, m_checkBias, actual->getBaseTypeMode(),
        m_baseTypeMode);
    if (equal) {
        return result;
    }
    // misses is dereferenced only under recording, so matchKindAndBase must not report recording
    // when misses is null.
    if (recording) {
        recordDataTypeMiss(*actual, *misses);
    }
    return false;
}

// Null when the type is not a ComplexType, has no base, or has a non-numeric base; a newly
// default-constructed argument gives null. Callers must expect that.
NumericType* VekArgComplex::getNumericType() const {
    const auto* complex = dynamic_cast<const ComplexType*>(getType());
    Type* base = complex != nullptr ? complex->getBaseType() : nullptr;
    return base != nullptr && base->isNumeric() ? static_cast<NumericType*>(base) : nullptr;
}

const char* VekArgComplex::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgComplex);
}

const char* VekArgComplex::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgComplex);
}

} // namespace ZMK_CORE
