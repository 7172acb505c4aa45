#include <ivra/typedenumstringtype.h>

#include "cosraise.h"

#include <ivra/coserrors.h>
#include <ivra/enumerationvalue.h>
#include <libqv/qvarray.h>

#include <cmath>
#include <cstring>

namespace ivra {

namespace {

bool isIntegerScalarType(const COSDataTypePtr& type) {
    if (type == nullptr) {
        return false;
    }
    for (const char* name : {"int16 scalar", "int32 scalar", "uint32 scalar"}) {
        if (std::strcmp(type->getName(), name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TypedEnumStringType::TypedEnumStringType(COSDataTypePtr baseType, std::string name)
    : COSDataType(std::move(name)), m_baseType(std::move(baseType)) {}

std::shared_ptr<TypedEnumStringType>
TypedEnumStringType::createInstance(const COSDataTypePtr& baseType, const char* name) {
    if (name == nullptr || *name == '\0') {
        raise(errors::UnknownType, {""});
    }
    if (!isIntegerScalarType(baseType)) {
        raise(errors::InvalidBaseType, {name, baseType ? baseType->getName() : "none"});
    }
    auto type = std::make_shared<TypedEnumStringType>(baseType, name);
    COSTypeRepository::addType(type);
    return type;
}

void TypedEnumStringType::destroyInstance(const char* name) {
    COSDataTypePtr const type = COSTypeRepository::getType(name);
    if (type != nullptr && type->isEnumeration()) {
        COSTypeRepository::removeType(name);
    }
}

void TypedEnumStringType::addValue(std::int32_t number, const char* name) {
    std::int32_t existing = 0;
    if (name == nullptr || *name == '\0' || getValueName(number) != nullptr ||
        findValue(name, existing)) {
        raise(errors::DuplicateEnumerationValue, {getName(), number, name ? name : ""});
    }
    m_values.emplace_back(number, name);
}

const char* TypedEnumStringType::getValueName(std::int32_t number) const {
    for (const Value& value : m_values) {
        if (value.first == number) {
            return value.second.c_str();
        }
    }
    return nullptr;
}

bool TypedEnumStringType::findValue(const char* name, std::int32_t& number) const {
    if (name == nullptr) {
        return false;
    }
    for (const Value& value : m_values) {
        if (value.second == name) {
            number = value.first;
            return true;
        }
    }
    return false;
}

bool TypedEnumStringType::isValidValue(double number) const {
    if (std::trunc(number) != number || number < -2147483648.0 || number > 2147483647.0) {
        return false;
    }
    return getValueName(static_cast<std::int32_t>(number)) != nullptr;
}

bool TypedEnumStringType::acceptsValue(const qvArray* value) const {
    if (const EnumerationValue* enumValue = getEnumerationValue(value)) {
        return &enumValue->getType() == this;
    }
    if (value != nullptr && value->isChar()) {
        return true; // a value name; an unknown one fails in the conversion
    }
    return m_baseType->acceptsValue(value);
}

double TypedEnumStringType::convertFromAny(const qvArray* value) const {
    if (const EnumerationValue* enumValue = getEnumerationValue(value)) {
        if (&enumValue->getType() != this) {
            raise(errors::InvalidValue, {getName(), enumValue->getType().getName()});
        }
        return enumValue->getNumber();
    }
    if (value != nullptr && value->isChar()) {
        std::string const text = value->toString();
        std::int32_t number = 0;
        if (!findValue(text.c_str(), number)) {
            raise(errors::InvalidEnumerationValue, {getName(), text});
        }
        return number;
    }
    // Numbers pass unchecked: the receiver tests them with isValidValue.
    return m_baseType->convertFromAny(value);
}

qvArray* TypedEnumStringType::createHostValue(double number) const {
    std::shared_ptr<const TypedEnumStringType> self = shared_from_this();
    auto* object = new EnumerationValue(std::move(self), static_cast<std::int32_t>(number));
    return qvCreateArray(qvArray::objectScalar(qvObjectRef(object)));
}

EnumerationValue::EnumerationValue(std::shared_ptr<const TypedEnumStringType> type,
                                   std::int32_t number)
    : m_type(std::move(type)), m_number(number) {}

const char* EnumerationValue::className() const {
    return m_type->getName();
}

std::string EnumerationValue::getName() const {
    const char* name = m_type->getValueName(m_number);
    return name ? name : "";
}

const EnumerationValue* getEnumerationValue(const qvArray* array) {
    if (array == nullptr || !array->isObject() || !array->isScalar()) {
        return nullptr;
    }
    return dynamic_cast<const EnumerationValue*>(array->objectAt(0));
}

} // namespace ivra
