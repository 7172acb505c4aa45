// The type-name table: the short texts with which scripts name argument
// types ("int16", "uint8*", "cdouble", "size_t", "fixdt(1,16,2^-4)"), each
// with the factory that builds its embedded type, the kind of entry argument
// it stands for and that argument's TypeMode. The rows are in
// vektypenames.def.
#pragma once

#include "base/argument.h"

#include <cstdint>
#include <map>
#include <string>

namespace EmbeddedTypeSystem {
class Type;
}

namespace ZMK_CORE {

// Builds a new type from the full type text; null on failure.
using TypeNameFactory = EmbeddedTypeSystem::Type* (*)(const std::string& text);

struct TypeNameEntry {
    // The kind of entry argument a text stands for (2 and 4 are not used).
    enum Kind : std::int32_t {
        Char = 0,
        Complex = 1,
        Numeric = 3,
        Pointer = 5,
        Void = 6,
        Struct = 7,
        Unsupported = 8,
    };
    static constexpr std::size_t kTextSize = 64;

    char text[kTextSize];
    TypeNameFactory factory;
    std::int32_t kind;
    Argument::TypeMode typeMode;
};

using TypeNameMap = std::map<std::string, TypeNameEntry>;

// The process-wide table; empty until the first lookup (or the first control)
// fills it.
TypeNameMap& getTypeNameMap();

// Inserts the fixed rows in table order; a text already present keeps its row.
void initTypeNameMap(TypeNameMap& map);

// The row for a type text. A text that contains "fixdt" is looked up with its
// parameter list cut out, so fixdt(1,16,15)* is found as "fixdt*" and
// cfixdt(1,16,15) as "cfixdt". A text that is not in the table gives the row
// "unsupportedType" of kind Unsupported without factory.
TypeNameEntry lookupVekTypeName(std::string text);

} // namespace ZMK_CORE
