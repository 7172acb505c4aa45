// One scripting enumeration of an entry-information kind: the registered type
// name and the values in registration order. The host type is registered on
// first use and found by name afterwards; value names are read from it.
#pragma once

#include <ivra/cosdatatype.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZMK_CORE {

class EntryInfoEnumeration {
public:
    struct Value {
        std::int32_t number;
        const char* name;
    };

    template <std::size_t N>
    constexpr EntryInfoEnumeration(const char* typeName, const Value (&values)[N])
        : m_typeName(typeName), m_values(values), m_numValues(N) {}

    const char* typeName() const { return m_typeName; }
    const Value* begin() const { return m_values; }
    const Value* end() const { return m_values + m_numValues; }

    // The registered type, registering it when the repository has no type of
    // that name.
    ivra::COSDataTypePtr registerType() const;
    // The type's name of the number; empty when the number is not a value of
    // the type.
    std::string nameOf(std::int32_t number) const;

private:
    const char* m_typeName;
    const Value* m_values;
    std::size_t m_numValues;
};

} // namespace ZMK_CORE
