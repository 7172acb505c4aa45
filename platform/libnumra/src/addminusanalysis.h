/*
 * Declares the function that analyses one add or minus group and the plain struct it answers with,
 * which the builder copies into a classifier.
 */
#pragma once

// The analysis behind AlgoClassifier: decides cast-after-op and cast-before-op
// for one add/minus group.

#include <libnumra/algoclassifierbuilder.h>

namespace FXP {

struct AddMinusVerdict {
    // Both verdicts start as not classified, so a path that returns early claims nothing.
    AlgoClassifier::DiagnosticsT cao = AlgoClassifier::NOT_CLASSIFIED;
    AlgoClassifier::DiagnosticsT cbo = AlgoClassifier::NOT_CLASSIFIED;
    fxpModeOverflow caoOverflow = FXP_OVERFLOW_WRAP;
    fxpModeOverflow cboOverflow = FXP_OVERFLOW_WRAP;
    std::vector<fxpModeRounding> caoRoundings;
    std::vector<fxpModeRounding> cboRoundings;
};

// Taking the inputs as a reference to an array fixes their count at two in the type.
AddMinusVerdict analyseAddMinus(const AlgoClassifierBuilder::Input (&inputs)[2],
                                const std::vector<AlgoClassifierBuilder::Conversion>& outputs,
                                const AlgoClassifierBuilder::Operation& operation);

} // namespace FXP
