#include "vek_utils/sumblkclassifier.h"

#include <libnumra/algoclassifierbuilder.h>
#include <tv_types/fxpdatatypemode.h>

namespace CG {

SumBlkClassifier::SumBlkClassifier(bool isAdd, Type* input0, Type* input1, Type* accumulator,
                                   Type* output, fxpModeRounding_tag rounding,
                                   fxpModeOverflow_tag overflow, bool caoRequested,
                                   bool cboRequested)
    : AlgoClassifierAdapter(caoRequested, cboRequested),
      m_isAdd(isAdd), m_inputTypes{input0, input1}, m_accumulatorType(accumulator),
      m_outputType(output), m_rounding(rounding), m_overflow(overflow) {}

SumBlkClassifier::~SumBlkClassifier() = default;

namespace {

bool isFloatMode(const fxpDataTypeProp& props) {
    return props.mode == FXP_DT_DOUBLE || props.mode == FXP_DT_SINGLE;
}

} // namespace

std::unique_ptr<FXP::AlgoClassifier> SumBlkClassifier::buildClassifier() const {
    fxpDataTypeProp accumulator;
    if (!numericBaseProps(m_accumulatorType, accumulator)) {
        return {};
    }
    FXP::AlgoClassifierBuilder builder;
    fxpDataTypeProp inputs[2];
    for (int i = 0; i < 2; ++i) {
        if (!numericBaseProps(m_inputTypes[i], inputs[i])) {
            return {};
        }
        builder.setInputType(i, inputs[i]);
    }
    fxpDataTypeProp output;
    if (!numericBaseProps(m_outputType, output)) {
        return {};
    }
    builder.addOutputCast(output, m_rounding, m_overflow);
    // Floating-point inputs of a sum block reach the accumulator through casts
    // that the block does not show.
    if (isFloatMode(inputs[0]) || isFloatMode(inputs[1])) {
        builder.addInputCast(0, accumulator, m_rounding, m_overflow);
        builder.addInputCast(1, accumulator, m_rounding, m_overflow);
    }
    return m_isAdd ? builder.createAddAlgoClassifier(accumulator, m_rounding, m_overflow)
                   : builder.createMinusAlgoClassifier(accumulator, m_rounding, m_overflow);
}

int32_t SumBlkClassifier::classify() {
    int32_t code = CODE_NONE;
    std::unique_ptr<FXP::AlgoClassifier> classifier = buildClassifier();
    if (!classifier) {
        return code;
    }
    code = verdictCode(*classifier, isKindRequested(KIND_CAO), isKindRequested(KIND_CBO),
                       &AlgoClassifierAdapter::recordModes);
    recordFailCodes(*classifier);
    return code;
}

} // namespace CG
