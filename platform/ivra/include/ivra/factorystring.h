// Texts that factory descriptions keep (names, descriptions).
#pragma once

#include <string>

namespace ivra::factory {

using String = std::string;

} // namespace ivra::factory
