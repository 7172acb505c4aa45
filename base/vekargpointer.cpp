#include "base/vekargpointer.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekargcomplex.h"
#include "base/vekargnumeric.h"
#include "base/vekargstruct.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargpointercos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>

#include <cstring>
#include <memory>

namespace ZMK_CORE {

using EmbeddedTypeSystem::CompositeType;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::PointerType;
using EmbeddedTypeSystem::Type;

namespace {

// The pointee of a pointer type, the base of a complex type; null for any
// other type and for null.
Type* stepDown(const Type* type) {
    if (type == nullptr || !(type->isPointer() || type->isComplex())) {
        return nullptr;
    }
    return static_cast<const CompositeType*>(type)->getBaseType();
}

Type* pointeeOf(const Type* type) {
    return type != nullptr && type->isPointer() ? stepDown(type) : nullptr;
}

} // namespace

VekArgPointer::VekArgPointer() : VekArgPointer(nullptr, ZMK_IO_INPUT) {}

VekArgPointer::VekArgPointer(char const* name, IOType io)
    : VekArg(name, io, &VekArgPointerCOS::createPeerForRoot) {
    setType(new PointerType(true));
}

VekArgPointer::VekArgPointer(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgPointerCOS::createPeerForRoot) {
    if (type == nullptr || !type->isPointer()) {
        throwDiagnostic("VekArgPtrConstrInvalidParamType");
    }
    setType(type);
}

VekArgPointer::VekArgPointer(char const* name, IOType io, char const* baseTypeText)
    : VekArgPointer(name, io) {
    const std::string text = baseTypeText != nullptr ? baseTypeText : "";
    TypeFromText pointee = buildTypeFromText(text);
    // A text whose type cannot be built would leave an untyped pointer that
    // matches every pointer.
    if (!pointee.type) {
        throwDiagnostic("VekArgPointerUnknownBaseType", {text});
    }
    static_cast<PointerType*>(getType())->setBaseType(pointee.type.release());
    m_baseTypeMode = pointee.typeMode;
}

VekArgPointer::VekArgPointer(const VekArgPointer& other)
    : VekArg(other), m_baseTypeMode(other.m_baseTypeMode) {
    adoptCOSI(VekArgPointerCOS::createPeer(this));
}

VekArgPointer::~VekArgPointer() = default;

void VekArgPointer::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.pointertype", "VekArgPtrTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

Type* VekArgPointer::getPointee() const {
    return pointeeOf(getType());
}

const char* VekArgPointer::toString(bool full) const {
    static std::string buffer;
    const Type* type = getType();
    if (type == nullptr || (!getCheckType() && !full)) {
        buffer = "pointer";
    } else if (getPointee() == nullptr) {
        buffer.clear();
        if (type->isVolatile()) {
            buffer += "volatile ";
        }
        if (type->isReadOnly()) {
            buffer += "const ";
        }
        buffer += "pointer";
    } else {
        EmbeddedTypeSystem::DataTypePrinter printer;
        buffer = printer.print(type, m_baseTypeMode, true, true);
    }
    return buffer.c_str();
}

VekArgPointer* VekArgPointer::getCopy() const {
    return new VekArgPointer(*this);
}

void VekArgPointer::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_baseTypeMode);
    VekArg::addCheckSum(md5);
}

void VekArgPointer::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgPointer>::adopt(new VekArgPointer());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
    if (getPassByType() != defaults->getPassByType()) {
        const auto passByEnum =
            std::dynamic_pointer_cast<ivra::TypedEnumStringType>(getPassByTypeEnum());
        const char* name = passByEnum ? passByEnum->getValueName(getPassByType()) : nullptr;
        out += "arg.PassByType = '";
        out += name != nullptr ? name : "";
        out += "';\n";
    }
    const Type* pointee = getPointee();
    if (pointee == nullptr) {
        return;
    }
    if (pointee->isStructure()) {
        VekArgStruct::serializeStructType(
            out, static_cast<const EmbeddedTypeSystem::StructType*>(pointee));
        out += "arg.Type.BaseType = sType;\n";
    }
    VekArgComplex::serializeBaseTypeQualifiers(out, pointee);
}

const char* VekArgPointer::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

bool VekArgPointer::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool kindMatches = actual->isPointer();
    const auto [recording, result] = matchKindAndBase(actual, kindMatches, opts, misses);
    if (!getCheckType()) {
        return result;
    }
    if ((!result && !recording) || !kindMatches) {
        return result;
    }
    const Type* actualPointee = pointeeOf(actual->getType());
    const Type* entryPointee = getPointee();
    // An untyped (void) pointee stands for any pointee.
    if ((actualPointee != nullptr && actualPointee->isVoid()) ||
        (entryPointee != nullptr && entryPointee->isVoid())) {
        return result;
    }
    if (actualPointee == nullptr && entryPointee == nullptr) {
        return result;
    }
    bool equal = false;
    if (actualPointee == nullptr || entryPointee == nullptr) {
        equal = false;
    } else if (!getIsUnsized() && !actual->getIsUnsized()) {
        equal = *actual->getType() == *getType();
    } else {
        const Type* a = actualPointee;
        const Type* e = entryPointee;
        while (e != nullptr && e->isPointer() && a != nullptr && a->isPointer()) {
            e = stepDown(e);
            a = stepDown(a);
        }
        if (e != nullptr && e->isComplex()) {
            e = stepDown(e);
            a = a != nullptr && a->isComplex() ? stepDown(a) : nullptr;
        }
        equal = a != nullptr && e != nullptr && a->isNumeric() && e->isNumeric() &&
                VekArgNumeric::numericTypesAreEqual(
                    static_cast<const NumericType*>(a), static_cast<const NumericType*>(e),
                    opts.charBits, opts.shortBits, opts.intBits, opts.longBits, opts.longLongBits,
                    false, false, actual->getBaseTypeMode(), m_baseTypeMode);
    }
    if (equal) {
        return result;
    }
    if (recording) {
        recordDataTypeMiss(*actual, *misses);
    }
    return false;
}

NumericType* VekArgPointer::getNumericType() const {
    Type* current = getPointee();
    while (current != nullptr && current->isPointer()) {
        current = stepDown(current);
    }
    if (current != nullptr && current->isComplex()) {
        current = stepDown(current);
    }
    return current != nullptr && current->isNumeric() ? static_cast<NumericType*>(current)
                                                      : nullptr;
}

bool VekArgPointer::supportedByPBRSyntax() const {
    return VekArg::supportedByPBRSyntax() && getNumericType() != nullptr;
}

const char* VekArgPointer::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgPointer);
}

const char* VekArgPointer::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgPointer);
}

} // namespace ZMK_CORE
