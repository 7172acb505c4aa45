// A process-wide count of changes to what the entries' instance-specific
// facts are made of: an entry's implementation, conceptual arguments and
// argument maps, an implementation's arguments, an argument's name,
// direction and in-place partner. A fact derived from them is kept with the
// count it was made under and made again once the count moves.
#pragma once

#include <cstdint>

namespace ZMK_CORE {

class ModelRevision {
public:
    static std::uint64_t current() { return s_current; }
    static void advance() { ++s_current; }

private:
    static std::uint64_t s_current;
};

} // namespace ZMK_CORE
