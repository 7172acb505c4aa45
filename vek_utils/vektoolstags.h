// How often the library has rewritten an opaque-function tag: a caller that
// saw a tag right can tell whether any rewrite happened since.
#pragma once

#include <cstdint>

namespace ZMK_CORE {

class VekEntry;

// The operation an opaque-function tag of the entry names: its call site's,
// or its intrinsic's without one.
int opaqueFcnTagOperation(const VekEntry& entry);

// Moves each time an opaque-function tag is made or given new contents.
std::uint64_t opaqueFcnTagWrites();

} // namespace ZMK_CORE
