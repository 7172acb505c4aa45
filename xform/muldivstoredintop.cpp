/*
 * Recasts a fixed-point multiply or divide as an operation on stored integers. qualifies tests the
 * operands, computeAlternative works out the integer types, getAlternative hands them out for a
 * lookup, and rewriteCandidate applies them to the IR. Derived classes choose the shifted input,
 * the roundings and whether overflow is possible, while m_shift must be set before
 * computeAlternative reads it.
 */
#include "xform/muldivstoredintop.h"

#include "vek_utils/vektools.h"

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/type.h>

#include <cstdint>

namespace CG {

using ZMK_CORE::VekTools;

MulDivStoredIntOp::MulDivStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                                     const fxpDataTypeProp& input1,
                                     const fxpDataTypeProp& outputProperties)
    : Fixpt2StoredIntOp(candidate->ctx(), candidate->cfg()), m_candidate(candidate),
      m_output(output), m_inputProperties{input0, input1}, m_outputProperties(outputProperties) {}

MulDivStoredIntOp::~MulDivStoredIntOp() = default;

bool MulDivStoredIntOp::qualifies(OP::Code op) const {
    // The null and input count tests come first because the loop below reads the output's type and
    // both input types.
    if (m_candidate->op() != op || m_output == nullptr || m_candidate->numInData() < 2) {
        return false;
    }
    for (const Type* t :
         {m_candidate->inDataType(0), m_candidate->inDataType(1), m_output->type()}) {
        if (!VekTools::isRealNumericType(t)) {
            return false;
        }
    }
    return VekTools::needsBinaryPointShift({m_inputProperties[0], m_inputProperties[1]},
                                           m_outputProperties);
}

// Fails when the shifted input would outgrow the target's largest integer. A 16-bit input shifted
// by 4 needs 20 bits, so it gets a 32-bit container on a target with 8, 16, 32 and 64-bit
// integers. With a shift of 50 it needs 66 bits and is refused.
bool MulDivStoredIntOp::computeAlternative() {
    // Cleared first, so a failed attempt cannot leave an earlier success standing for
    // rewriteCandidate.
    m_alternativeValid = false;
    const int s = shiftedInputIndex();
    const int o = 1 - s;
    // In 64 bits: a shift near 2^31 must not wrap into a small width.
    const std::int64_t width = static_cast<std::int64_t>(m_inputProperties[s].wordLength) + m_shift;
    const int largest = getCurrentTargetLargestInteger(m_ctx);
    if (largest < 1 || width > largest) {
        return false;
    }
    const int container = getCurrentTargetContainerWordLength(m_ctx, static_cast<int>(width),
                                                              TARGET_CONTAINER_ANY_INTEGER);
    const bool signedS = m_inputProperties[s].isSigned;
    const bool signedO = m_inputProperties[o].isSigned;
    m_storedInputProperties[s] = fxpDataTypeProp(signedS, container, 0);
    // The other input is only reinterpreted, so it keeps its own word length instead of a
    // container's.
    m_storedInputProperties[o] = fxpDataTypeProp(signedO, m_inputProperties[o].wordLength, 0);
    Type* integerS = m_typeFactory.integerType(container, signedS);
    Type* integerO = m_typeFactory.integerType(m_inputProperties[o].wordLength, signedO);
    Expr* inputS = m_candidate->inData(s);
    Expr* inputO = m_candidate->inData(o);
    m_storedInputTypes[s] =
        VekTools::rebaseType(inputS != nullptr ? inputS->type() : nullptr, integerS);
    m_storedInputTypes[o] =
        VekTools::rebaseType(inputO != nullptr ? inputO->type() : nullptr, integerO);
    m_storedOutputType = VekTools::rebaseType(
        m_candidate->type(),
        m_typeFactory.integerType(m_outputProperties.wordLength, m_outputProperties.isSigned));
    m_alternativeValid = true;
    return true;
}

// Meaningful only after computeAlternative has returned true, since it passes on the types stored
// there.
void MulDivStoredIntOp::getAlternative(Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                       OverflowMode& overflow,
                                       std::vector<fxpModeRounding>& modes) {
    setAlternativeTypes(inputTypes, outputTypes, m_storedInputTypes[0], m_storedInputTypes[1],
                        m_storedOutputType);
    overflow = m_candidate->overflowMode();
    if (overflow == OVERFLOW_SATURATE && !overflowPossible()) {
        overflow = OVERFLOW_WRAP;
    }
    modes = roundings();
}

// Without a valid alternative the candidate is returned untouched.
Expr* MulDivStoredIntOp::rewriteCandidate() {
    if (!m_alternativeValid) {
        return m_candidate;
    }
    const int s = shiftedInputIndex();
    const int o = 1 - s;
    // The container was chosen for the input's width plus the shift, so there is room for the
    // shifted value and wrap mode costs no high bits.
    replaceByStoredInteger(m_candidate->inData(s), static_cast<std::int32_t>(m_shift),
                           m_storedInputProperties[s].wordLength,
                           m_storedInputProperties[s].isSigned, OVERFLOW_WRAP, ROUND_FLOOR);
    Expr* other = m_candidate->inData(o);
    m_candidate->setInData(o, m_nodeFactory.stripExpr(other, m_storedInputTypes[o]));
    // The operation now computes the stored output integer; its consumer reads
    // it reinterpreted as the output's type. The operation is what the
    // implementation's call replaces.
    VekTools::retypeAndReplace(m_candidate, m_output, m_storedOutputType);
    return m_candidate;
}

} // namespace CG
