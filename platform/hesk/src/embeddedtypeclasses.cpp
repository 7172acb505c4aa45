#include <hesk/embeddedtypeclasses.h>
#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkinterface.h>

#include <kadtools/compositetype.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

using EmbeddedTypeSystem::CompositeType;
using EmbeddedTypeSystem::StructType;
using EmbeddedTypeSystem::Type;
using EmbeddedTypeSystem::TypeKind;

namespace {

struct KindClass {
    TypeKind kind;
    const char* name;
};

// One class per kind of the model, in the order of TypeKind.
constexpr std::array<KindClass, 7> kKindClasses{{
    {TypeKind::Numeric, "numerictype"},
    {TypeKind::Char, "chartype"},
    {TypeKind::Complex, "complextype"},
    {TypeKind::Matrix, "matrixtype"},
    {TypeKind::Pointer, "pointertype"},
    {TypeKind::Struct, "structtype"},
    {TypeKind::Void, "voidtype"},
}};

bool ownsOtherTypes(TypeKind kind) {
    return kind == TypeKind::Complex || kind == TypeKind::Matrix || kind == TypeKind::Pointer ||
           kind == TypeKind::Struct;
}

// The interfaces whose types may own other types (composites and
// structures): the only ones a search for an owner needs to look at.
std::unordered_set<const HKInterface*>& ownerInterfaces() {
    static auto* owners = new std::unordered_set<const HKInterface*>();
    return *owners;
}

// Whether `target` is a type that `root` owns (its base types and element
// types, all the way down), `root` itself not counted. Chains of composites
// are walked in a loop, so that deep chains cost no stack.
bool ownsBelow(const Type& root, const Type* target) {
    const Type* current = &root;
    while (current != nullptr) {
        switch (current->getKind()) {
        case TypeKind::Complex:
        case TypeKind::Matrix:
        case TypeKind::Pointer:
            current = static_cast<const CompositeType*>(current)->getBaseType();
            if (current == target) {
                return true;
            }
            break;
        case TypeKind::Struct: {
            const auto* structure = static_cast<const StructType*>(current);
            for (int index = 0; index < structure->getNumElements(); ++index) {
                const Type* element = structure->getElementAt(index)->getType();
                if (element == target || ownsBelow(*element, target)) {
                    return true;
                }
            }
            return false;
        }
        default:
            return false;
        }
    }
    return false;
}

} // namespace

HKApplication* EmbeddedTypeHKClass::getEmbeddedApplication() {
    static auto* application = new HKApplication("embedded", true);
    return application;
}

EmbeddedTypeHKClass* EmbeddedTypeHKClass::getTypeClass() {
    static auto* typeClass = new EmbeddedTypeHKClass(TypeClassTag{});
    return typeClass;
}

const std::vector<EmbeddedTypeHKClass*>& EmbeddedTypeHKClass::getKindClasses() {
    static const auto* classes = [] {
        auto* made = new std::vector<EmbeddedTypeHKClass*>();
        for (const KindClass& entry : kKindClasses) {
            made->push_back(entry.kind == TypeKind::Numeric
                                ? NumericTypeHKClass::getInstance()
                                : new EmbeddedTypeHKClass(entry.name, entry.kind));
        }
        return made;
    }();
    return *classes;
}

EmbeddedTypeHKClass* EmbeddedTypeHKClass::forKind(TypeKind kind) {
    for (EmbeddedTypeHKClass* hkClass : getKindClasses()) {
        if (hkClass->m_kind == kind) {
            return hkClass;
        }
    }
    return nullptr;
}

EmbeddedTypeHKClass* EmbeddedTypeHKClass::forType(const Type& type) {
    return forKind(type.getKind());
}

Type* EmbeddedTypeHKClass::typeOf(const HKInterface* hki) {
    if (hki == nullptr ||
        dynamic_cast<const EmbeddedTypeHKClass*>(hki->getDatabaseClass()) == nullptr) {
        return nullptr;
    }
    return static_cast<Type*>(hki->getObject());
}

HKInterface* EmbeddedTypeHKClass::createInterface(Type& type) {
    return new HKInterface(&type, forType(type));
}

EmbeddedTypeHKClass::EmbeddedTypeHKClass(const char* name, TypeKind kind)
    : m_hasKind(true), m_kind(kind) {
    setName(name, true);
    setSuperClass(getTypeClass());
    getEmbeddedApplication()->addLocalClass(this);
}

EmbeddedTypeHKClass::EmbeddedTypeHKClass(TypeClassTag) : m_hasKind(false), m_kind() {
    setName("type", true);
    getEmbeddedApplication()->addLocalClass(this);
}

void EmbeddedTypeHKClass::destroyInstance(HKInterface* instance) {
    // The type's destructor tells the interface (objectDeleted), which is
    // ending already and only forgets it.
    delete typeOf(instance);
}

bool EmbeddedTypeHKClass::isInstanceHeldElsewhere(const HKInterface& instance) const {
    const Type* type = typeOf(&instance);
    if (type == nullptr) {
        return false;
    }
    for (const HKInterface* other : ownerInterfaces()) {
        if (other == &instance || other->isEnding()) {
            continue;
        }
        const auto* owner = static_cast<const Type*>(other->getObject());
        if (owner != nullptr && owner != type && ownsBelow(*owner, type)) {
            return true;
        }
    }
    return false;
}

void EmbeddedTypeHKClass::instanceCreated(HKInterface& instance) {
    auto* type = static_cast<Type*>(instance.getObject());
    if (type == nullptr) {
        return;
    }
    if (!m_hasKind || type->getKind() != m_kind) {
        const std::string name = getFullName();
        hesk::throwError(hesk::messages::WrongKindOfObject, name.c_str());
    }
    type->setHKI(&instance);
    if (ownsOtherTypes(m_kind)) {
        ownerInterfaces().insert(&instance);
    }
}

void EmbeddedTypeHKClass::instanceDestroyed(HKInterface& instance) {
    if (m_hasKind && ownsOtherTypes(m_kind)) {
        ownerInterfaces().erase(&instance);
    }
}

NumericTypeHKClass::NumericTypeHKClass() : EmbeddedTypeHKClass("numerictype", TypeKind::Numeric) {}

NumericTypeHKClass* NumericTypeHKClass::getInstance() {
    static auto* instance = new NumericTypeHKClass();
    return instance;
}
