#pragma once

// Collects one add/minus group for classification: per input its own type
// (with an optional tighter type that its known range fits), the casts and
// reinterpretations between it and the operation, and the casts and
// reinterpretations above the operation; then makes the classifier.

#include <libnumra/algoclassifier.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <boost/optional.hpp>

#include <deque>
#include <memory>
#include <vector>

namespace FXP {

class AlgoClassifierBuilder {
public:
    // One conversion: a cast (value kept, rounded and overflowed by its
    // modes) or a reinterpretation (stored integer kept).
    struct Conversion {
        bool isCast;
        fxpDataTypeProp type;
        fxpModeRounding rounding;
        fxpModeOverflow overflow;
    };

    // Input conversions are met walking down from the operation, so each new
    // one goes before the ones already added (nearer the input's source).
    // An index other than 0 or 1 throws std::out_of_range.
    void addInputReinterpFront(int input, const fxpDataTypeProp& type);
    void addInputCastFront(int input, const fxpDataTypeProp& type, fxpModeRounding rounding,
                           fxpModeOverflow overflow);
    // A cast right at the operation, after those already added.
    void addInputCast(int input, const fxpDataTypeProp& type, fxpModeRounding rounding,
                      fxpModeOverflow overflow);
    void setInputType(int input, const fxpDataTypeProp& type,
                      const boost::optional<fxpDataTypeProp>& rangeTightened = boost::none);

    // Output conversions in the order they are applied above the operation.
    void addOutputReinterp(const fxpDataTypeProp& type);
    void addOutputCast(const fxpDataTypeProp& type, fxpModeRounding rounding,
                       fxpModeOverflow overflow);

    // The classifier of the group with the operation's own type and modes.
    std::unique_ptr<AlgoClassifier> createAddAlgoClassifier(const fxpDataTypeProp& operation,
                                                            fxpModeRounding rounding,
                                                            fxpModeOverflow overflow) const;
    std::unique_ptr<AlgoClassifier> createMinusAlgoClassifier(const fxpDataTypeProp& operation,
                                                              fxpModeRounding rounding,
                                                              fxpModeOverflow overflow) const;

    struct Input {
        boost::optional<fxpDataTypeProp> type;
        boost::optional<fxpDataTypeProp> rangeTightened;
        std::deque<Conversion> conversions; // from the input up to the operation
    };
    struct Operation {
        AlgoClassifier::Operation kind;
        fxpDataTypeProp type;
        fxpModeRounding rounding;
        fxpModeOverflow overflow;
    };

private:
    Input& input(int index);
    std::unique_ptr<AlgoClassifier> create(const Operation& operation) const;

    Input m_inputs[2];
    std::vector<Conversion> m_outputs;
};

} // namespace FXP
