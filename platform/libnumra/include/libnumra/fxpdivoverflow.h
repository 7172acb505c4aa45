#pragma once

// Whether a fixed-point division can overflow its quotient type.

#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

// True when some numerator / nonzero denominator, rounded into the quotient
// type with the mode (the simplest one meaning toward zero), lies outside the
// quotient's range. A divisor that can be zero sets divisorMayBeZero (it is
// never cleared); division by zero itself does not count as overflow. True
// whenever the answer cannot be decided: types that are not fixed point,
// records that cannot be analysed, a divisor that is always zero.
bool isDivOverflowPossible(const fxpDataTypeProp& quotient, const fxpDataTypeProp& numerator,
                           const fxpDataTypeProp& denominator, bool& divisorMayBeZero,
                           fxpModeRounding rounding);

// The same question, operands first.
bool isDivOverflowPossible(const fxpDataTypeProp& numerator, const fxpDataTypeProp& denominator,
                           const fxpDataTypeProp& quotient, fxpModeRounding rounding);
