// Identifiers of the diagnostics that the class object system raises, so that
// callers and tests can tell its failures apart.
#pragma once

#include <tv_services/messageid.h>

#include <vector>

namespace ivra::errors {
#define IVRA_MESSAGE(symbol, identifier, text) inline constexpr const char symbol[] = identifier;
#include <ivra/cosmessages.def>
#undef IVRA_MESSAGE
} // namespace ivra::errors

namespace ivra {

// Throws the host diagnostic of one of the messages above; the message texts
// are registered with the host's catalog on first use.
[[noreturn]] void raiseError(const char* identifier,
                             std::vector<tvsvMessageArgument> arguments = {});

} // namespace ivra
