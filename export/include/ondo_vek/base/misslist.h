// The list to which matching appends the records of why an entry did not
// match a call site; its owner frees the records.
#pragma once

#include <vector>

namespace ZMK_CORE {

class MoxMissInfo;

using MissList = std::vector<MoxMissInfo*>;

} // namespace ZMK_CORE
