// How a replacement lookup is made: a plain lookup, one that leaves no trace
// (no usage counted, no hit or miss recorded), or a lookup for a query only.
#pragma once

namespace CG {

struct MoxLookupMode {
    enum Mode { Normal = 0, NoEffect = 1, QueryOnly = 2 };
};

} // namespace CG
