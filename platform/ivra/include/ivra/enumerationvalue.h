// Enumeration values as scripts hold them: a 1x1 object array whose class is
// the enumeration type's name and whose element knows its number and name.
#pragma once

#include <libqv/qvobject.h>

#include <cstdint>
#include <memory>
#include <string>

class qvArray;

namespace ivra {

class TypedEnumStringType;

class EnumerationValue : public qvCountedObject {
public:
    EnumerationValue(std::shared_ptr<const TypedEnumStringType> type, std::int32_t number);

    const char* className() const override;
    std::int32_t getNumber() const { return m_number; }
    // The value's name; empty when the number is not a value of the type.
    std::string getName() const;
    const TypedEnumStringType& getType() const { return *m_type; }

private:
    std::shared_ptr<const TypedEnumStringType> m_type;
    std::int32_t m_number;
};

// The enumeration value held by a host array; null for any other array.
const EnumerationValue* getEnumerationValue(const qvArray* array);

} // namespace ivra
