// Argument types and whole arguments made from the texts of the type-name
// table ("int16", "cdouble*", "fixdt(1,16,*)"), and argument types taken
// from host values. Table scripts, the control's text-made queries and the
// argument kinds' text constructors all build through here.
#pragma once

#include "base/argument.h"
#include "base/vekargdwork.h"

#include <hesk/hkinterfaceptr.h>
#include <kadtools/type.h>

#include <cstdint>
#include <memory>
#include <string>

class qvArray;

namespace ZMK_CORE {

// A new argument of the name, ZMK_IO_INPUT, of the kind that the text's row
// names (char, complex, numeric, pointer, void or structure) with the type
// its factory builds and the row's TypeMode; the wildcards of a fixed-point
// text clear the slope or bias checks of a numeric or complex argument.
// Null for a text that is not in the table, whose type cannot be built, or
// whose row is of another kind. A slope wildcard in a five-parameter text
// throws "InvalidInputDataTypeString". The caller owns the one reference.
VekArg* createVekArgFromTypeString(const std::string& name, const std::string& text);

// A new complex constant (real and imaginary value) or numeric constant
// (real value) of the text's row, whose TypeMode it takes; the text is used
// as it is (no wildcards). Null for every other text.
VekArg* createVekConstantArgFromTypeString(const std::string& name, const std::string& text,
                                           double real, double imag);

// A new work-vector argument of the name, ZMK_IO_INPUT, with the type of any
// row and the row's TypeMode as its base TypeMode; null when the text is not
// in the table or its type cannot be built.
VekArgDWork* createVekDWorkArgFromTypeString(const std::string& name, const std::string& text);

// The type that a text's row builds, with the row's kind (a
// TypeNameEntry::Kind) and TypeMode.
struct TypeFromText {
    // Null when the text is not in the table or its factory built nothing.
    std::unique_ptr<EmbeddedTypeSystem::Type> type;
    std::int32_t kind = 0;
    Argument::TypeMode typeMode = Argument::ZMK_TYPEMODE_SIZED;
};
TypeFromText buildTypeFromText(const std::string& text);
// The element type of a complex or matrix argument from the caller's text,
// fixed-point texts formatted as the argument's own (their wildcards handed
// out). A text whose type cannot be built would leave an argument that
// matches nothing: it raises the diagnostic with the caller's text.
TypeFromText elementTypeFromText(const char* text, const char* argName,
                                 const char* unknownTypeMessage, VekArg::WildCardMode& wildCards);

// The type of a host value of the embedded class `className` (such as
// "embedded.chartype"), held by the returned handle for as long as the
// caller needs it. Null, a value of another class, or a value that holds no
// type throws the diagnostic `messageName`; an error of the conversion
// itself is raised again as "InvalidPropertyValue".
HKInterfacePtr typeFromHostValue(const qvArray* value, const char* className,
                                 const char* messageName);

} // namespace ZMK_CORE
