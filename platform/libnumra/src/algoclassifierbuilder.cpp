/*
 * Collects the conversions around one add or minus operation and turns them into a classifier.
 * Callers record reinterpretations and casts per input and on the output, then ask for an add or a
 * minus classifier; both requests end in create, which runs analyseAddMinus and copies its
 * verdict, the types and the chosen modes into the result. The order of the recording calls
 * matters, since it fixes the order of the conversions in each list.
 */
#include <libnumra/algoclassifierbuilder.h>

#include "addminusanalysis.h"

#include <stdexcept>

namespace FXP {

// The result refers to the classifier's own storage, so it must not outlive the classifier.
const DataType& AlgoClassifier::getInputDataType(int index) const {
    if (index != 0 && index != 1) {
        throw std::out_of_range("FXP::AlgoClassifier: input index must be 0 or 1");
    }
    return m_inputTypes[index];
}

// The input methods reach their side through this check, so a bad index throws before anything is
// recorded.
AlgoClassifierBuilder::Input& AlgoClassifierBuilder::input(int index) {
    if (index != 0 && index != 1) {
        throw std::out_of_range("FXP::AlgoClassifierBuilder: input index must be 0 or 1");
    }
    return m_inputs[index];
}

// Front insertion puts the latest call first: adding A and then B leaves B ahead of A. The false
// flag marks a reinterpretation, with floor and wrap filled in as its modes.
void AlgoClassifierBuilder::addInputReinterpFront(int index, const fxpDataTypeProp& type) {
    input(index).conversions.push_front(
        Conversion{false, type, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP});
}

void AlgoClassifierBuilder::addInputCastFront(int index, const fxpDataTypeProp& type,
                                              fxpModeRounding rounding, fxpModeOverflow overflow) {
    input(index).conversions.push_front(Conversion{true, type, rounding, overflow});
}

void AlgoClassifierBuilder::addInputCast(int index, const fxpDataTypeProp& type,
                                         fxpModeRounding rounding, fxpModeOverflow overflow) {
    input(index).conversions.push_back(Conversion{true, type, rounding, overflow});
}

// Unlike the conversions, which accumulate, a second call replaces both the type and the tightened
// range, so passing no range clears an earlier one.
void AlgoClassifierBuilder::setInputType(int index, const fxpDataTypeProp& type,
                                         const boost::optional<fxpDataTypeProp>& rangeTightened) {
    Input& side = input(index);
    side.type = type;
    side.rangeTightened = rangeTightened;
}

void AlgoClassifierBuilder::addOutputReinterp(const fxpDataTypeProp& type) {
    m_outputs.push_back(Conversion{false, type, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP});
}

void AlgoClassifierBuilder::addOutputCast(const fxpDataTypeProp& type, fxpModeRounding rounding,
                                          fxpModeOverflow overflow) {
    m_outputs.push_back(Conversion{true, type, rounding, overflow});
}

std::unique_ptr<AlgoClassifier> AlgoClassifierBuilder::createAddAlgoClassifier(
    const fxpDataTypeProp& operation, fxpModeRounding rounding, fxpModeOverflow overflow) const {
    return create(Operation{AlgoClassifier::Operation::Add, operation, rounding, overflow});
}

std::unique_ptr<AlgoClassifier> AlgoClassifierBuilder::createMinusAlgoClassifier(
    const fxpDataTypeProp& operation, fxpModeRounding rounding, fxpModeOverflow overflow) const {
    return create(Operation{AlgoClassifier::Operation::Minus, operation, rounding, overflow});
}

// Const, so the same recorded conversions can serve several requests, for example one add and one
// minus.
std::unique_ptr<AlgoClassifier> AlgoClassifierBuilder::create(const Operation& operation) const {
    const AddMinusVerdict verdict = analyseAddMinus(m_inputs, m_outputs, operation);
    std::unique_ptr<AlgoClassifier> classifier(new AlgoClassifier());
    classifier->m_caoFail = verdict.cao;
    classifier->m_cboFail = verdict.cbo;
    for (int i = 0; i < 2; ++i) {
        // An input whose type was never set is reported with the operation's type.
        classifier->m_inputTypes[i] =
            m_inputs[i].type ? DataType(*m_inputs[i].type) : DataType(operation.type);
    }
    // The last output conversion decides the final type; without one the result stays in the
    // operation's type.
    classifier->m_outputType = DataType(m_outputs.empty() ? operation.type : m_outputs.back().type);
    // Cast-after-op wins when both forms are classified. With neither, the operation's own
    // overflow and single rounding mode are reported, so the modes are filled in every case.
    if (verdict.cao == AlgoClassifier::CLASSIFIED) {
        classifier->m_overflow = verdict.caoOverflow;
        classifier->m_roundings = verdict.caoRoundings;
    } else if (verdict.cbo == AlgoClassifier::CLASSIFIED) {
        classifier->m_overflow = verdict.cboOverflow;
        classifier->m_roundings = verdict.cboRoundings;
    } else {
        classifier->m_overflow = operation.overflow;
        classifier->m_roundings = {operation.rounding};
    }
    return classifier;
}

} // namespace FXP
