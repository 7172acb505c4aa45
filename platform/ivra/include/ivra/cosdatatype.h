// Value types of the class object system: the scalar types that signatures
// and properties name ("int32 scalar", "logical scalar", ...), "char", "any",
// "void" and the enumeration types that libraries register by name.
#pragma once

#include <memory>
#include <string>

class qvArray;

namespace ivra {

class COSDataType {
public:
    virtual ~COSDataType();
    COSDataType(const COSDataType&) = delete;
    COSDataType& operator=(const COSDataType&) = delete;

    const char* getName() const { return m_name.c_str(); }

    // Whether `number` is a value of this type: inside the range of a numeric
    // scalar type, one of the values of an enumeration.
    virtual bool isValidValue(double number) const;
    virtual bool isEnumeration() const { return false; }

    // Whether a host value can stand for a value of this type, as a call's
    // input or a property's new value.
    virtual bool acceptsValue(const qvArray* value) const;

    // The number that a host value stands for: numeric scalars round and
    // saturate to the type's range (NaN gives 0), enumerations also take a
    // value name. Raises a diagnostic when the value cannot be converted.
    virtual double convertFromAny(const qvArray* value) const;

    // A new host array holding `number` as a value of this type.
    virtual qvArray* createHostValue(double number) const;

protected:
    explicit COSDataType(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

// Types are shared: a handle keeps its type usable even after the type has
// been removed from the repository.
using COSDataTypePtr = std::shared_ptr<COSDataType>;

class COSTypeRepository {
public:
    // The type of that name, or null. Besides the registered enumerations the
    // repository knows "any", "void", "char", "logical scalar", "double
    // scalar" and the integer scalars "int16", "int32", "uint32", "uint64".
    static COSDataTypePtr getType(const char* name);

    // Adds a type under its name; raises a diagnostic when the name is taken.
    static void addType(const COSDataTypePtr& type);

    // Removes the type of that name; false when there is none.
    static bool removeType(const char* name);
};

} // namespace ivra
