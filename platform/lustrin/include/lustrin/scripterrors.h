// Identifiers of the diagnostics that the interpreter raises itself.
#pragma once

namespace lustrin::errors {
#define LUSTRIN_MESSAGE(symbol, identifier, text) inline constexpr const char symbol[] = identifier;
#include <lustrin/scriptmessages.def>
#undef LUSTRIN_MESSAGE
} // namespace lustrin::errors
