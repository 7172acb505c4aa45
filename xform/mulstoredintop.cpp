/*
 * Works out whether a fixed-point multiply can run on stored integers and how far an input must
 * then be shifted left. The constructor leaves the base's values alone unless the operands qualify
 * and the shift fits; the overrides then supply the overflow answer and the rounding modes.
 */
#include "xform/mulstoredintop.h"

#include "vek_utils/vekequivalentmathmodes.h"
#include "vek_utils/vektools.h"

#include <libnumra/fxpblockproperties.h>
#include <libnumracore/castoracle.h>
#include <ondo/expr.h>
#include <ondo/fixptconstructionfacade.h>

#include <boost/logic/tribool.hpp>

namespace CG {

MulStoredIntOp::MulStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                               const fxpDataTypeProp& input1,
                               const fxpDataTypeProp& outputProperties)
    : MulDivStoredIntOp(candidate, output, input0, input1, outputProperties) {
    if (!qualifies(OP::MULTIPLY)) {
        return;
    }
    // The raw product has the sum of the input exponents: with inputs at -4 and -6 and the output
    // at -12, d is -10 + 12 = 2, so the product must move left by 2.
    const double d = static_cast<double>(input0.fixedExponent) + input1.fixedExponent -
                     outputProperties.fixedExponent;
    if (d >= 0.0 && d <= 2147483647.0) {
        m_shift = static_cast<std::uint32_t>(d);
        m_alternativeCount = 2;
    }
}

MulStoredIntOp::~MulStoredIntOp() = default;

bool MulStoredIntOp::overflowPossible() const {
    const fxpBlockProperties properties =
        FixptConstructionFacade::initializeFixptBlockProperties(m_ctx, "cg_MOX");
    const FXPCORE::CastOracle oracle(
        properties.getFxpCoreClientInterface(),
        fxpProductDataType(m_inputProperties[0], m_inputProperties[1]), m_outputProperties,
        static_cast<fxpModeRounding>(m_candidate->rndMode()), FXP_OVERFLOW_SATURATE);
    // An answer that cannot be decided keeps saturation.
    const boost::logic::tribool can = oracle.CanOverflow();
    return boost::logic::indeterminate(can) || static_cast<bool>(can);
}

std::vector<fxpModeRounding> MulStoredIntOp::roundings() const {
    std::vector<fxpModeRounding> all;
    ZMK_CORE::VekTools::getAllRoundingModes(all);
    return all;
}

} // namespace CG
