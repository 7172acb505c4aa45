// Property descriptions as the class object system uses them: a name, a value
// type, visibility, and the read and write operations on an instance.
#pragma once

#include <ivra/typedvalue.h>

#include <cstdint>

class qvArray;

namespace ivra {

class COSInterface;

class COSPropertyInfo {
public:
    virtual ~COSPropertyInfo();

    virtual const char* getName() const = 0;
    virtual const char* getTypeName() const = 0;
    // Hidden properties are left out of property lists but stay usable.
    virtual bool isVisible() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual std::uint32_t getAttributeWord() const = 0;

    // Reads the value; the caller gives it back through releaseValue.
    virtual TypedValue getValue(COSInterface* self) const = 0;
    virtual void releaseValue(TypedValue& value) const = 0;
    // Writes the value; `value` stays the caller's.
    virtual void setValue(COSInterface* self, qvArray* value) const = 0;

protected:
    COSPropertyInfo() = default;
};

} // namespace ivra
