// A value as property getters hand it to the class object system: either a
// host array (for "any" and "char" values) or a number of a scalar or
// enumeration type. The dispatcher turns it into the host array that the
// script receives.
#pragma once

#include <ivra/cosdatatype.h>

class qvArray;

namespace ivra {

class TypedValue {
public:
    // No value: the script receives an empty array.
    TypedValue() = default;
    // A host array; who destroys it is the producer's business (its release
    // step).
    static TypedValue ofArray(qvArray* array);
    static TypedValue ofNumber(COSDataTypePtr type, double number);

    bool isArray() const { return m_isArray; }
    qvArray* getArray() const { return m_array; }
    const COSDataTypePtr& getType() const { return m_type; }
    double getNumber() const { return m_number; }

    // A new host array with the value for the caller to own: a copy of the
    // array (null stays null), or the number as a value of its type.
    qvArray* toHostArray() const;

private:
    bool m_isArray = true;
    qvArray* m_array = nullptr;
    COSDataTypePtr m_type;
    double m_number = 0;
};

} // namespace ivra
