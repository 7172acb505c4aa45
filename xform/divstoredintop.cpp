/*
 * Works out, from the three fixed exponents, which operand of a stored-integer divide to shift and
 * how far, and offers that as the single alternative.
 */
#include "xform/divstoredintop.h"

#include <libnumra/fxpdivoverflow.h>
#include <ondo/expr.h>

#include <cmath>

namespace CG {

DivStoredIntOp::DivStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                               const fxpDataTypeProp& input1,
                               const fxpDataTypeProp& outputProperties)
    : MulDivStoredIntOp(candidate, output, input0, input1, outputProperties) {
    if (!qualifies(OP::DIVIDE)) {
        return;
    }
    // With exponents -4, -8 and -2, d is -4 + 8 + 2 = 6: the quotient of the stored integers must
    // grow by 2^6, so the dividend is shifted by 6. A negative d shifts the divisor by its
    // magnitude. The subtraction runs in double, so it cannot overflow an int.
    const double d = static_cast<double>(input0.fixedExponent) - input1.fixedExponent -
                     outputProperties.fixedExponent;
    if (std::fabs(d) <= 2147483647.0) {
        m_dividendShifted = d >= 0.0;
        m_shift = static_cast<std::uint32_t>(std::fabs(d));
        m_alternativeCount = 1;
    }
}

DivStoredIntOp::~DivStoredIntOp() = default;

bool DivStoredIntOp::overflowPossible() const {
    bool divisorMayBeZero = false;
    return isDivOverflowPossible(m_outputProperties, m_inputProperties[0], m_inputProperties[1],
                                 divisorMayBeZero,
                                 static_cast<fxpModeRounding>(m_candidate->rndMode()));
}

std::vector<fxpModeRounding> DivStoredIntOp::roundings() const {
    return {static_cast<fxpModeRounding>(m_candidate->rndMode())};
}

} // namespace CG
