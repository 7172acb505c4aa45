/*
 * Keeps the name, input/output kind, embedded type and descriptor that every argument has, and
 * converts the last two to and from host values. The type is held through a counted reference on
 * its interface, so reading it, replacing it and copying it all pass through that interface. A
 * copy clones the type and the descriptor, which lets either argument change without affecting the
 * other. The property setters check the host value's class first and then hand over to setType or
 * setDescriptor, which do the storing.
 */
#include "base/argument.h"

#include "base/argumentdescriptor.h"
#include "base/elementtype.h"
#include "base/modelrevision.h"
#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/argumentcos.h"
#include "bindings/argumentdescriptorcos.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/compositetype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>

#include <cstring>
#include <exception>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

namespace {

constexpr const char kIOTypeEnumName[] = "ZmkArgIOTypeEnum";

struct IOTypeName {
    Argument::IOType value;
    const char* name;
};
// Each entry carries its own value, so the order here is free. getIOTypeAsString reads the names
// back from the registered enumeration, not from this table.
constexpr IOTypeName kIOTypeNames[] = {
    {Argument::ZMK_IO_INPUT, "ZMK_IO_INPUT"},
    {Argument::ZMK_IO_OUTPUT, "ZMK_IO_OUTPUT"},
    {Argument::ZMK_IO_INPUT_OUTPUT, "ZMK_IO_INPUT_OUTPUT"},
};

// The type's interface, made with the class of its kind when it has none.
HKInterface* interfaceOf(Type& type) {
    // Peeking creates nothing. A type that already has an interface gets that one back, so
    // repeated calls do not make a second.
    if (HKInterface* hki = type.peekHKI()) {
        return hki;
    }
    return EmbeddedTypeHKClass::createInterface(type);
}

// getBaseType casts whatever passes this test to CompositeType, so a kind added here must derive
// from that class.
bool isComposite(const Type& type) {
    return type.isPointer() || type.isMatrix() || type.isComplex();
}

// Visits `type` and the types below it as interface attachment walks them:
// down the element chain, and into every element of the first structure.
template <class Visit> bool walkAttachedTypes(Type* type, Visit&& visit) {
    for (Type* current = type; current != nullptr;) {
        if (!visit(*current)) {
            return false;
        }
        if (current->isStructure()) {
            auto* structure = static_cast<EmbeddedTypeSystem::StructType*>(current);
            // Each field starts a walk of its own, and a false from any of them ends the whole
            // walk. Once the fields are done nothing is left below the structure, so the chain
            // stops here.
            for (int i = 0; i < structure->getNumElements(); ++i) {
                if (!walkAttachedTypes(structure->getElementAt(i)->getType(), visit)) {
                    return false;
                }
            }
            return true;
        }
        Type* next = elementTypeOfComposite(current);
        // A type that is given back as its own element is the end of the chain; without this test
        // the loop would visit it forever.
        if (next == current) {
            return true;
        }
        current = next;
    }
    return true;
}

} // namespace

Argument::Argument() : Argument(nullptr, ZMK_IO_INPUT) {}

Argument::Argument(char const* name, IOType io) : m_ioType(io) {
    m_peer.adopt(ArgumentCOS::createPeer(this));
    // Last: nothing after it can throw, so the text cannot leak.
    setOwnedString(m_name, name);
}

Argument::Argument(const Argument& other) : m_ioType(other.m_ioType) {
    m_peer.adopt(ArgumentCOS::createPeer(this));
    if (other.m_descriptor) {
        // getCopy returns a newly made descriptor, so it is taken over with adopt instead of going
        // through setDescriptor, which takes a reference of its own.
        m_descriptor = PeerRef<ArgumentDescriptor>::adopt(other.m_descriptor->getCopy());
    }
    if (Type* type = other.getType()) {
        // The source's types get their missing interfaces before the cloning, so copying an
        // argument can add interfaces to the type of the one copied, const though it is.
        attachHkiIfNecessary(type);
        Type* clone = type->clone();
        // setType makes an interface for the clone's topmost type and holds it. The walk that
        // follows adds those of the types below and leaves the first as it is.
        setType(clone);
        attachHkiIfNecessary(clone);
    }
    setOwnedString(m_name, other.m_name);
}

// The type and the descriptor go with their holders' references.
Argument::~Argument() {
    freeOwnedString(m_name);
}

void Argument::setName(char const* name) {
    setOwnedString(m_name, name);
    // The revision advances on each call, even when the new name equals the old one; setIOType
    // does the same.
    ModelRevision::advance();
}

void Argument::setIOType(IOType io) {
    m_ioType = io;
    ModelRevision::advance();
}

Argument::TypeMode Argument::getBaseTypeMode() const {
    return ZMK_TYPEMODE_SIZED;
}

void Argument::setTypeProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    // A value of another class gets its own diagnostic here, while a value of the right class that
    // fails to convert is reported below with the converter's message.
    if (!qvIsA(value, "embedded.type")) {
        throwDiagnostic("ArgumentTypePropInvalidType");
    }
    // Declared outside the try block because it must outlive the setType call: its reference keeps
    // the type until the argument has taken one.
    HKInterfacePtr converted;
    try {
        converted = hesktEmbeddedTypeFromKorlan(value, "embedded.type");
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    // The conversion's own reference goes with `converted`.
    setType(hesktEmbeddedTypeOf(converted.get()));
}

const char* Argument::toString(bool /*full*/) const {
    return nullptr;
}

const char* Argument::toFullString() const {
    return nullptr;
}

Argument* Argument::getCopy() const {
    return new Argument(*this);
}

void Argument::addCheckSum(MD5CheckSumModEndian& md5) const {
    // An unset name, type or descriptor adds nothing to the sum. For the name the test is also
    // needed because strlen does not accept null.
    if (m_name != nullptr) {
        md5.addn(m_name, std::strlen(m_name));
    }
    md5.addInt32(m_ioType);
    if (Type* type = getType()) {
        type->addCheckSum(md5);
    }
    if (m_descriptor) {
        m_descriptor->addCheckSum(md5);
    }
}

bool Argument::isVekArg() const {
    return false;
}

void Argument::serializeArg(std::string& /*out*/) const {}

void Argument::getReference() const {
    m_peer.addReference();
}

void Argument::freeReference() const {
    m_peer.releaseReference();
}

void Argument::setCOSI(ivra::COSInterface* instance) {
    m_peer.set(instance);
}

const char* Argument::getIOTypeAsString() const {
    // The result is never null: a registered type of another class, or a number without a name,
    // ends in the empty text.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(getIOTypeEnum());
    const char* name = type != nullptr ? type->getValueName(m_ioType) : nullptr;
    return name != nullptr ? name : "";
}

Type* Argument::getType() const {
    return EmbeddedTypeHKClass::typeOf(m_typeInterface.get());
}

void Argument::setType(Type* type) {
    if (type == getType()) {
        return;
    }
    // The new reference is taken before the old one goes, so a type that
    // owns the new one below cannot take it along.
    m_typeInterface.reset(type != nullptr ? interfaceOf(*type) : nullptr);
}

Type* Argument::getBaseType() const {
    return getBaseType(getType());
}

Type* Argument::getBaseType(Type* type) {
    // A pointer to a matrix of complex values takes three steps down to the element type. Unlike
    // walkAttachedTypes this does not enter structures, and a null on the way ends the loop and is
    // returned.
    while (type != nullptr && isComposite(*type)) {
        type = static_cast<EmbeddedTypeSystem::CompositeType*>(type)->getBaseType();
    }
    return type;
}

void Argument::setDescriptor(ArgumentDescriptor* descriptor) {
    m_descriptor.reset(descriptor);
}

std::uint32_t Argument::getArgAlignment() const {
    return m_descriptor ? static_cast<std::uint32_t>(m_descriptor->getAlignmentBoundary()) : 0;
}

qvArray* Argument::getTypeProp() const {
    Type* type = getType();
    return type != nullptr ? hesktEmbeddedTypeToKorlan(type) : nullptr;
}

qvArray* Argument::getDescriptorProp() const {
    // The host object is built on the descriptor's peer, so a descriptor without a peer reads like
    // no descriptor.
    if (!m_descriptor || m_descriptor->getCOSI() == nullptr) {
        return nullptr;
    }
    return ivra::omCreateIVRAScalar(m_descriptor->getCOSI());
}

void Argument::setDescriptorProp(qvArray* value) {
    if (value == nullptr) {
        throwDiagnostic("ArgumentDescriptorPropInvalidType");
    }
    // Tested ahead of the class, so an empty value of any class clears the descriptor, whereas
    // null has already been refused.
    if (value->isEmpty()) {
        setDescriptor(nullptr);
        return;
    }
    // Past this check the value is read as an object array, and slot 0 is the one used; further
    // elements are ignored.
    if (!value->isA(ArgumentDescriptor::getKorlanPackageClassName())) {
        throwDiagnostic("ArgumentDescriptorPropInvalidType");
    }
    // An object array whose first slot holds no instance gives no descriptor.
    ArgumentDescriptor* descriptor =
        ArgumentDescriptorCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (descriptor == nullptr) {
        throwDiagnostic("ArgumentDescriptorPropInvalidType");
    }
    setDescriptor(descriptor);
}

const char* Argument::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::Argument);
}

const char* Argument::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::Argument);
}

const char* Argument::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

ivra::COSDataTypePtr Argument::getIOTypeEnum() {
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kIOTypeEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kIOTypeEnumName);
    for (const IOTypeName& entry : kIOTypeNames) {
        type->addValue(entry.value, entry.name);
    }
    return type;
}

bool Argument::isNullOrHkiAttached(Type* type) {
    // The walk stops at the first type without an interface. It merely peeks, so asking attaches
    // nothing.
    return walkAttachedTypes(type, [](Type& t) { return t.peekHKI() != nullptr; });
}

void Argument::attachHkiIfNecessary(Type* type) {
    // The visitor returns true each time so that the walk covers every type instead of ending
    // early.
    walkAttachedTypes(type, [](Type& t) {
        interfaceOf(t);
        return true;
    });
}

} // namespace ZMK_CORE
