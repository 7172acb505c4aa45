// Enumeration types: named numbers over an integer base type, registered in
// the type repository by name. Values keep the order in which they were added.
#pragma once

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ivra {

class TypedEnumStringType : public COSDataType,
                            public std::enable_shared_from_this<TypedEnumStringType> {
public:
    using Value = std::pair<std::int32_t, std::string>;

    // Creates an enumeration named `name` over `baseType` (normally "uint32
    // scalar") and registers it. Raises a diagnostic when the name is taken or
    // the base type is not an integer scalar type.
    static std::shared_ptr<TypedEnumStringType> createInstance(const COSDataTypePtr& baseType,
                                                               const char* name);
    // Unregisters the enumeration of that name; nothing when there is none.
    static void destroyInstance(const char* name);

    // Adds a value. Names and numbers are unique within a type.
    void addValue(std::int32_t number, const char* name);

    const COSDataTypePtr& getBaseType() const { return m_baseType; }
    const std::vector<Value>& getValues() const { return m_values; }
    // The name of a value; null when the number is not a value of the type.
    const char* getValueName(std::int32_t number) const;
    // Finds a value by name (case-sensitive).
    bool findValue(const char* name, std::int32_t& number) const;

    bool isValidValue(double number) const override;
    bool isEnumeration() const override { return true; }
    // Numbers (valid or not: the receiver decides), value names given as text
    // and enumeration values of this type.
    bool acceptsValue(const qvArray* value) const override;
    double convertFromAny(const qvArray* value) const override;
    // An enumeration value object of this type (see enumerationvalue.h).
    qvArray* createHostValue(double number) const override;

    TypedEnumStringType(COSDataTypePtr baseType, std::string name);

private:
    COSDataTypePtr m_baseType;
    std::vector<Value> m_values;
};

} // namespace ivra
