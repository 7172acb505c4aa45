// Host values of embedded types: scalar objects of the classes in
// embeddedtypeclasses.h, so that a numeric type's value is of class
// "embedded.numerictype" and also is-a "embedded.type".
//
// The data types "embedded.type", "embedded.numerictype", ... convert them.
// Their values are HKInterface* that carry a reference of their own:
// fromKorlan takes one (the temporary reference that keeps the type alive
// while the caller uses it) and releaseValue gives it back; a method that
// answers such a value puts an interface with a reference it gives away.
#pragma once

#include <hesk/hkdatatype.h>
#include <hesk/hkinterfaceptr.h>

#include <vector>

class EmbeddedTypeHKClass;

namespace EmbeddedTypeSystem {
class Type;
}

class EmbeddedTypeDataType : public HKDataType {
public:
    // "embedded.type" followed by the kinds' types.
    static const std::vector<const EmbeddedTypeDataType*>& all();
    static const EmbeddedTypeDataType* forClass(const EmbeddedTypeHKClass* hkClass);

    const EmbeddedTypeHKClass* getClass() const { return m_class; }

    // An interface of another class, or one whose type is gone, throws.
    qvArray* toKorlan(const void* value) const override;
    // A null or empty host value gives null; anything but a scalar object
    // of this class (or a subclass) throws "hesk:convert:expectedClass", an
    // object whose type is gone "hesk:convert:deletedObject".
    void* fromKorlan(const qvArray* value) const override;
    void releaseValue(void* value) const override;
    void* copyValue(const void* value) const override;
    bool canContainHKInterfaces() const override { return true; }

private:
    EmbeddedTypeDataType(const char* name, const EmbeddedTypeHKClass* hkClass);

    const EmbeddedTypeHKClass* m_class;
};

// The host value of a type: a new scalar object that holds a reference on the
// type's interface (made when the type has none). Null for null.
qvArray* hesktEmbeddedTypeToKorlan(EmbeddedTypeSystem::Type* type);

// The interface of a host value of the embedded class `className` (such as
// "embedded.type" or "embedded.numerictype"), held by the returned handle:
// the temporary reference that the caller releases by dropping the handle.
// A null or empty value gives an empty handle; errors as fromKorlan, and an
// unknown class name throws "hesk:types:unknownType".
HKInterfacePtr hesktEmbeddedTypeFromKorlan(const qvArray* value,
                                           const char* className = "embedded.type");

// The type of that interface (EmbeddedTypeHKClass::typeOf).
EmbeddedTypeSystem::Type* hesktEmbeddedTypeOf(const HKInterface* hki);
