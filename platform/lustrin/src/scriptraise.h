// Raising the interpreter's diagnostics; the texts are registered with the
// host's catalog on first use.
#pragma once

#include <tv_services/messageid.h>

#include <vector>

namespace lustrin {

[[noreturn]] void raise(const char* identifier, std::vector<tvsvMessageArgument> arguments = {});
// The diagnostic without throwing it, for contexts.
tvsvMessageID message(const char* identifier, std::vector<tvsvMessageArgument> arguments = {});

} // namespace lustrin
