// The one way this library raises a user error: a message of component
// "Ferrovane:vek" with its name and arguments, turned into a host diagnostic
// and thrown through the services library.
#pragma once

#include <tv_services/messageid.h>

#include <initializer_list>
#include <string>

namespace ZMK_CORE {

// The component of every message identifier this library raises.
inline constexpr const char kMessageComponent[] = "Ferrovane:vek";

// "Ferrovane:vek:<name>" with the arguments.
tvsvMessageID makeMessageID(const char* name,
                            std::initializer_list<tvsvMessageArgument> arguments = {});

// Throws the diagnostic of message `name` (a tvsvIException).
[[noreturn]] void throwDiagnostic(const char* name,
                                  std::initializer_list<tvsvMessageArgument> arguments = {});

// Reports the diagnostic of message `name` as a warning; nothing else changes.
void reportWarning(const char* name, std::initializer_list<tvsvMessageArgument> arguments = {});

// An error caught while a host value is converted, raised again as
// "Ferrovane:vek:InvalidPropertyValue" with the caught message text.
[[noreturn]] void throwInvalidPropertyValue(const std::string& caughtText);

} // namespace ZMK_CORE
