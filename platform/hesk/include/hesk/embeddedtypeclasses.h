// The classes of the embedded types, in the application "embedded": "type",
// and below it one class per kind of type: "numerictype", "chartype",
// "complextype", "matrixtype", "pointertype", "structtype", "voidtype".
//
// An interface of one of these classes wraps an EmbeddedTypeSystem::Type
// and is the one in the type's slot (making it puts it there, and a type
// keeps one interface at a time). With the last reference to the interface
// the type is deleted, unless another type owns it (a composite's base type,
// a structure element's type, found through the interfaces of its owners):
// then its owner deletes it, and the interface goes with it. A type that is
// given references must therefore come from new.
#pragma once

#include <hesk/hkclass.h>

#include <kadtools/typeenums.h>

#include <vector>

class HKApplication;

namespace EmbeddedTypeSystem {
class Type;
}

class EmbeddedTypeHKClass : public HKClass {
public:
    // The application "embedded".
    static HKApplication* getEmbeddedApplication();
    // "embedded.type", the superclass of the kinds' classes.
    static EmbeddedTypeHKClass* getTypeClass();
    // The classes of the kinds, in the order of TypeKind.
    static const std::vector<EmbeddedTypeHKClass*>& getKindClasses();
    static EmbeddedTypeHKClass* forKind(EmbeddedTypeSystem::TypeKind kind);
    static EmbeddedTypeHKClass* forType(const EmbeddedTypeSystem::Type& type);

    // The type that `hki` wraps when its class is one of these classes;
    // null otherwise (and once the type is gone).
    static EmbeddedTypeSystem::Type* typeOf(const HKInterface* hki);
    // A new interface for `type` with the class of its kind (what the
    // type's getHKI makes on first request).
    static HKInterface* createInterface(EmbeddedTypeSystem::Type& type);

    ~EmbeddedTypeHKClass() override;

    // False for "embedded.type", which no type is an instance of directly.
    bool hasKind() const { return m_hasKind; }
    EmbeddedTypeSystem::TypeKind getKind() const { return m_kind; }

    void destroyInstance(HKInterface* instance) override;
    bool isInstanceHeldElsewhere(const HKInterface& instance) const override;
    // Refuses a type of another kind (and any instance of "embedded.type"),
    // and puts the interface into the type's slot.
    void instanceCreated(HKInterface& instance) override;

protected:
    EmbeddedTypeHKClass(const char* name, EmbeddedTypeSystem::TypeKind kind);

private:
    struct TypeClassTag {};
    explicit EmbeddedTypeHKClass(TypeClassTag);

    bool m_hasKind;
    EmbeddedTypeSystem::TypeKind m_kind;
};

// The class of numeric types, "embedded.numerictype".
class NumericTypeHKClass : public EmbeddedTypeHKClass {
public:
    static NumericTypeHKClass* getInstance();

private:
    NumericTypeHKClass();
};
