// Identifiers of the messages that the stand-in host raises itself.
#pragma once

namespace tvsvMessages {
#define TVSV_MESSAGE(symbol, identifier, text) inline constexpr const char symbol[] = identifier;
#include <tv_services/tvsvmessages.def>
#undef TVSV_MESSAGE
} // namespace tvsvMessages
