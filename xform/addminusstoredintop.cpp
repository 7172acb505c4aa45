#include "xform/addminusstoredintop.h"

#include "vek_utils/algoclassifieradapter.h"
#include "vek_utils/vektools.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/type.h>

#include <cmath>

namespace CG {

using ZMK_CORE::VekTools;

AddMinusStoredIntOp::AddMinusStoredIntOp(Type* input0, Type* input1, Type* output,
                                         int32_t algorithm, OverflowMode overflow, CG_Ctx* ctx,
                                         Cfg* cfg)
    : Fixpt2StoredIntOp(ctx, cfg), m_algorithm(algorithm), m_inputTypes{input0, input1},
      m_outputType(output), m_overflow(overflow) {
    for (int i = 0; i < 2; ++i) {
        if (!AlgoClassifierAdapter::numericBaseProps(m_inputTypes[i], m_inputProperties[i])) {
            return;
        }
    }
    if (!AlgoClassifierAdapter::numericBaseProps(m_outputType, m_outputProperties) ||
        !VekTools::needsBinaryPointShift(m_inputProperties, m_outputProperties)) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const double d = static_cast<double>(m_inputProperties[i].fixedExponent) -
                         m_outputProperties.fixedExponent;
        if (std::fabs(d) > 2147483647.0 || !allowsShift(d)) {
            return;
        }
        m_shifts[i] = static_cast<std::int32_t>(d);
    }
    m_alternativeCount = 1;
}

AddMinusStoredIntOp::~AddMinusStoredIntOp() = default;

// Cast before op may move an input's binary point either way; cast after op
// keeps every input bit, so an input finer than the output cannot be
// rounded down to it first.
bool AddMinusStoredIntOp::allowsShift(double shift) const {
    switch (m_algorithm) {
    case AlgoClassifierAdapter::CODE_CBO:
    case AlgoClassifierAdapter::CODE_BOTH:
        return true;
    case AlgoClassifierAdapter::CODE_CAO:
        return shift >= 0.0;
    default:
        return false;
    }
}

bool AddMinusStoredIntOp::computeAlternative() {
    m_alternativeValid = true;
    const int largest = getCurrentTargetLargestInteger(m_ctx);
    for (int i = 0; i < 2; ++i) {
        // In 64 bits: a shift near 2^31 must not wrap into a small width.
        const std::int64_t width = static_cast<std::int64_t>(m_inputProperties[i].wordLength) +
                                   (m_shifts[i] >= 0 ? m_shifts[i] : 0);
        if (largest < 1 || width > largest) {
            m_alternativeValid = false;
            return false;
        }
        const int container = getCurrentTargetContainerWordLength(m_ctx, static_cast<int>(width),
                                                                  TARGET_CONTAINER_ANY_INTEGER);
        const bool isSigned = m_inputProperties[i].isSigned;
        m_storedInputProperties[i] = fxpDataTypeProp(isSigned, container, 0);
        m_storedInputTypes[i] =
            VekTools::rebaseType(m_inputTypes[i], m_typeFactory.integerType(container, isSigned));
    }
    m_storedOutputType =
        VekTools::rebaseType(m_outputType, m_typeFactory.integerType(m_outputProperties.wordLength,
                                                                     m_outputProperties.isSigned));
    return true;
}

void AddMinusStoredIntOp::getAlternative(Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                         OverflowMode& overflow,
                                         std::vector<fxpModeRounding>& roundings) {
    setAlternativeTypes(inputTypes, outputTypes, m_storedInputTypes[0], m_storedInputTypes[1],
                        m_storedOutputType);
    overflow = m_overflow;
    VekTools::getAllRoundingModes(roundings);
}

Expr* AddMinusStoredIntOp::rewriteExpr(Expr* expression) {
    if (!m_alternativeValid) {
        return expression;
    }
    for (int i = 0; i < 2; ++i) {
        replaceByStoredInteger(
            expression->inData(i), m_shifts[i], m_storedInputProperties[i].wordLength,
            m_storedInputProperties[i].isSigned, OVERFLOW_WRAP, expression->rndMode());
    }
    // The sum now computes the stored output integer and its consumer reads it
    // as the old type. The sum is what the implementation's call replaces, so
    // it is returned, not the reinterpretation around it.
    VekTools::retypeAndReplace(expression, expression, m_storedOutputType);
    return expression;
}

} // namespace CG
