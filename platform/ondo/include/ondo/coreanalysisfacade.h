// Turns the overflow and rounding values that classic nodes carry into the
// math modes of the replacement queries.
#pragma once

#include <ondo/mathmodes.h>

#include <cstdint>

namespace CG {

struct CoreAnalysisFacade {
    // A node's rounding mode (ClassicNode::rndMode as a number); a value that
    // is no rounding mode gives floor, the IR's default.
    static RoundingMode CGFlags2MathModesRounding(int rounding);
    // A node's IR overflow value (ClassicNode::overflowFlags): saturate when
    // the saturate flag is among the bits, else wrap.
    static OverflowMode CGFlags2MathModesOverflow(std::uint32_t overflow);
};

} // namespace CG
