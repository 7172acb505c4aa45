/*
 * Turns plain integers into math mode enums: a rounding value outside ROUND_ZERO to
 * ROUND_CONVERGENT becomes ROUND_FLOOR, and overflow wraps unless the saturate bit is set.
 */
#include <ondo/coreanalysisfacade.h>

#include <ondo/classicnode.h>

namespace CG {

RoundingMode CoreAnalysisFacade::CGFlags2MathModesRounding(int rounding) {
    return rounding >= ROUND_ZERO && rounding <= ROUND_CONVERGENT
               ? static_cast<RoundingMode>(rounding)
               : ROUND_FLOOR;
}

OverflowMode CoreAnalysisFacade::CGFlags2MathModesOverflow(std::uint32_t overflow) {
    return (overflow & CG_NODE_FLAG_SATURATE) != 0 ? OVERFLOW_SATURATE : OVERFLOW_WRAP;
}

} // namespace CG
