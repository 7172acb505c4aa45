#include <hesk/embeddedtypeclasses.h>
#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkinterface.h>

#include <kadtools/type.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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

// Every class of these types alive: typeOf answers with a few comparisons
// what a dynamic_cast would, and it runs wherever an argument's type is read.
std::vector<const HKClass*>& typeClasses() {
    static auto* classes = new std::vector<const HKClass*>();
    return *classes;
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
    if (hki == nullptr) {
        return nullptr;
    }
    const HKClass* hkClass = hki->getDatabaseClass();
    for (const HKClass* typeClass : typeClasses()) {
        if (typeClass == hkClass) {
            return static_cast<Type*>(hki->getObject());
        }
    }
    return nullptr;
}

HKInterface* EmbeddedTypeHKClass::createInterface(Type& type) {
    return new HKInterface(&type, forType(type));
}

EmbeddedTypeHKClass::EmbeddedTypeHKClass(const char* name, TypeKind kind)
    : m_hasKind(true), m_kind(kind) {
    setName(name, true);
    setSuperClass(getTypeClass());
    getEmbeddedApplication()->addLocalClass(this);
    typeClasses().push_back(this);
}

EmbeddedTypeHKClass::EmbeddedTypeHKClass(TypeClassTag) : m_hasKind(false), m_kind() {
    setName("type", true);
    getEmbeddedApplication()->addLocalClass(this);
    typeClasses().push_back(this);
}

EmbeddedTypeHKClass::~EmbeddedTypeHKClass() {
    std::vector<const HKClass*>& classes = typeClasses();
    classes.erase(std::remove(classes.begin(), classes.end(), this), classes.end());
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
    // An owner without an interface of its own may sit between the type and
    // a live one (a pointer inside a structure), so the whole chain counts.
    // An owner whose interface is ending is no longer a keeper.
    for (const Type* owner = type->getOwner(); owner != nullptr; owner = owner->getOwner()) {
        const HKInterface* other = owner->peekHKI();
        if (other != nullptr && other != &instance && !other->isEnding() &&
            typeOf(other) == owner) {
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
}

NumericTypeHKClass::NumericTypeHKClass() : EmbeddedTypeHKClass("numerictype", TypeKind::Numeric) {}

NumericTypeHKClass* NumericTypeHKClass::getInstance() {
    static auto* instance = new NumericTypeHKClass();
    return instance;
}
