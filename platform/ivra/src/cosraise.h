// Raising the class object system's diagnostics.
#pragma once

#include <tv_services/messageid.h>

#include <string>
#include <vector>

class qvArray;

namespace ivra {

// Throws the host diagnostic of one of the messages in cosmessages.def.
[[noreturn]] void raise(const char* identifier, std::vector<tvsvMessageArgument> arguments = {});

// How a host value is described in messages: its class name ("double").
std::string describeValue(const qvArray* value);

} // namespace ivra
