#include "base/vekargstruct.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekargnumeric.h"
#include "base/vekfeatureswitches.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargstructcos.h"

#include <hesk/embeddedtypevalues.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <tv_services/tvfeature.h>

#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::StructType;
using EmbeddedTypeSystem::Type;
using EmbeddedTypeSystem::TypeKind;

namespace {

// Reading the switch counts a use of it.
bool structArgsEnabled() {
    return TVFEAT_MOXStructArgForLookup->isOn();
}

// The host constructor of a type that is not numeric. It builds the kind
// only (no base or element types), which is still better than giving the
// element the type of the element before it.
const char* hostConstructorOf(TypeKind kind) {
    switch (kind) {
    case TypeKind::Char:
        return "embedded.chartype";
    case TypeKind::Complex:
        return "embedded.complextype";
    case TypeKind::Matrix:
        return "embedded.matrixtype";
    case TypeKind::Pointer:
        return "embedded.pointertype";
    case TypeKind::Struct:
        return "embedded.structtype";
    case TypeKind::Void:
        return "embedded.voidtype";
    default:
        return "embedded.numerictype";
    }
}

} // namespace

VekArgStruct::VekArgStruct() : VekArgStruct(nullptr, ZMK_IO_INPUT) {}

VekArgStruct::VekArgStruct(char const* name, IOType io)
    : VekArg(name, io, &VekArgStructCOS::createPeerForRoot) {
    setType(new StructType(true));
}

VekArgStruct::VekArgStruct(char const* name, IOType io, Type* type)
    : VekArg(name, io, &VekArgStructCOS::createPeerForRoot) {
    setType(type != nullptr && type->isStructure() ? type : new StructType(true));
}

VekArgStruct::VekArgStruct(char const* name, IOType io, qvArray* typeValue)
    : VekArgStruct(name, io) {
    setTypeProp(typeValue);
}

VekArgStruct::VekArgStruct(const VekArgStruct& other) : VekArg(other) {
    adoptCOSI(VekArgStructCOS::createPeer(this));
}

VekArgStruct::~VekArgStruct() = default;

void VekArgStruct::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.structtype", "ArgumentTypePropInvalidType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

const char* VekArgStruct::toString(bool /*full*/) const {
    static std::string buffer;
    if (!structArgsEnabled()) {
        buffer = "struct";
        return buffer.c_str();
    }
    const auto* structure = dynamic_cast<const StructType*>(getType());
    std::string elements;
    for (int i = 0; structure != nullptr && i < structure->getNumElements(); ++i) {
        const EmbeddedTypeSystem::StructElement* element = structure->getElementAt(i);
        EmbeddedTypeSystem::DataTypePrinter printer;
        elements += printer.print(element->getType(), ZMK_TYPEMODE_SIZED, true, true);
        elements += " ";
        elements += element->getName();
        elements += ";";
    }
    if (elements.empty()) {
        buffer = "struct???";
    } else {
        elements.back() = '}';
        buffer = "struct{" + elements + " " + structure->getIdentifier();
    }
    return buffer.c_str();
}

VekArgStruct* VekArgStruct::getCopy() const {
    return new VekArgStruct(*this);
}

void VekArgStruct::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    VekArg::addCheckSum(md5);
}

void VekArgStruct::serializeArg(std::string& out) const {
    const auto* structure = dynamic_cast<const StructType*>(getType());
    serializeStructType(out, structure);
    const char* name = getName();
    out += "arg = ZMK.VekArgStruct('";
    out += name != nullptr ? name : "";
    out += "', '";
    out += getIOTypeAsString();
    // Without a type of its own the argument must not take the "sType" of
    // whatever the script built before it.
    out += structure != nullptr ? "', sType);\n" : "');\n";
}

void VekArgStruct::serializeStructType(std::string& out, const StructType* type) {
    if (type == nullptr) {
        return;
    }
    std::string elementList;
    for (int i = 0; i < type->getNumElements(); ++i) {
        const EmbeddedTypeSystem::StructElement* element = type->getElementAt(i);
        const Type* elementType = element->getType();
        const std::string se = "se" + std::to_string(i + 1);
        if (elementType->isNumeric()) {
            out += "eT = " + static_cast<const NumericType*>(elementType)->tostring() + ";\n";
        } else {
            out += std::string("eT = ") + hostConstructorOf(elementType->getKind()) + ";\n";
        }
        out += se + " = embedded.structelement;\n";
        out += se + ".Identifier = '" + element->getName() + "';\n";
        out += se + ".Type = eT;\n\n";
        elementList += (i > 0 ? ", " : "") + se;
    }
    out += "sType = embedded.structtype;\n";
    out += std::string("sType.Identifier = '") + type->getIdentifier() + "';\n";
    out += "sType.Elements = [" + elementList + "];\n";
}

const char* VekArgStruct::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

bool VekArgStruct::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (!structArgsEnabled() || actual == nullptr) {
        return false;
    }
    const bool kindMatches = actual->isStruct();
    const auto [recording, result] = matchKindAndBase(actual, kindMatches, opts, misses);
    if (!getCheckType()) {
        return result;
    }
    if ((!result && !recording) || !kindMatches) {
        return result;
    }
    if (structTypesAreEqual(dynamic_cast<const StructType*>(actual->getType()),
                            dynamic_cast<const StructType*>(getType()), true, true,
                            actual->getBaseTypeMode(), getBaseTypeMode())) {
        return result;
    }
    if (recording) {
        recordDataTypeMiss(*actual, *misses);
    }
    return false;
}

bool VekArgStruct::structTypesAreEqual(const StructType* a, const StructType* b, bool checkSlope,
                                       bool checkBias, TypeMode modeA, TypeMode modeB) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    if (std::strcmp(a->getIdentifier(), b->getIdentifier()) != 0 ||
        a->getNumElements() != b->getNumElements()) {
        return false;
    }
    for (int i = 0; i < a->getNumElements(); ++i) {
        const EmbeddedTypeSystem::StructElement* elementA = a->getElementAt(i);
        const EmbeddedTypeSystem::StructElement* elementB = b->getElementAt(i);
        const Type* typeA = elementA->getType();
        const Type* typeB = elementB->getType();
        if (std::strcmp(elementA->getName(), elementB->getName()) != 0 || !typeA->isNumeric() ||
            !typeB->isNumeric() ||
            !VekArgNumeric::numericTypesAreEqual(static_cast<const NumericType*>(typeA),
                                                 static_cast<const NumericType*>(typeB), 0, 0, 0, 0,
                                                 0, checkSlope, checkBias, modeA, modeB)) {
            return false;
        }
    }
    return true;
}

const char* VekArgStruct::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgStruct);
}

const char* VekArgStruct::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgStruct);
}

} // namespace ZMK_CORE
