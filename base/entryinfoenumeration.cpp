/*
 * Finds the enumeration's host type by name, builds it over uint32 from the local values when the
 * repository has none, and answers name queries from that registered type.
 */
#include "base/entryinfoenumeration.h"

#include <ivra/typedenumstringtype.h>

namespace ZMK_CORE {

ivra::COSDataTypePtr EntryInfoEnumeration::registerType() const {
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(m_typeName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), m_typeName);
    for (const Value& value : *this) {
        type->addValue(value.number, value.name);
    }
    return type;
}

std::string EntryInfoEnumeration::nameOf(std::int32_t number) const {
    // The cast gives null when the name belongs to another class of type; the answer is then
    // empty, as for an unknown number.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(registerType());
    const char* name = type != nullptr ? type->getValueName(number) : nullptr;
    return name != nullptr ? name : "";
}

} // namespace ZMK_CORE
