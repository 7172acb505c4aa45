// A data type of the older object system: how a C value of the type and a
// host value convert into each other. A "value" is a void*: for scalars
// (double, int32, bool) a pointer to the number, for the other types the
// thing itself (the text, the host array, the list, the interface).
//
// fromKorlan makes a value that the caller gives back with releaseValue;
// toKorlan makes a new host value that the caller owns and leaves the value
// as it was. A null value gives a null host value; a null host value gives
// a null value. Conversion errors throw ErrorIdException.
#pragma once

#include <string>

class qvArray;

class HKDataType {
public:
    explicit HKDataType(const char* name);
    virtual ~HKDataType();
    HKDataType(const HKDataType&) = delete;
    HKDataType& operator=(const HKDataType&) = delete;

    const char* getName() const { return m_name.c_str(); }

    virtual qvArray* toKorlan(const void* value) const = 0;
    virtual void* fromKorlan(const qvArray* value) const = 0;
    virtual void releaseValue(void* value) const = 0;
    // A new value equal to `value` (what a method puts in an output slot
    // from a C value of its own); null for null.
    virtual void* copyValue(const void* value) const = 0;
    // Whether values of the type may hold interfaces of the older system.
    virtual bool canContainHKInterfaces() const { return false; }

private:
    std::string m_name;
};

// The host's conversion entry points; a null type throws
// "hesk:types:unknownType".
void* hesktConvertFromKorlan(const qvArray* value, const HKDataType* type);
qvArray* hesktConvertToKorlan(const void* value, const HKDataType* type);
