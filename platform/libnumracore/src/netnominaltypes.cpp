/*
 * Rewrites a fixed-point cast so that the whole scaling sits on the input side and the output
 * keeps only its sign and word length. The ratios are computed in double and may be rounded. Both
 * results are written only after every check has passed, so a false return leaves them untouched.
 */
#include <libnumracore/netnominaltypes.h>

#include <cmath>

bool fxpCastGetNetNominalDatatypes(const fxpDataTypeProp& output, const fxpDataTypeProp& input,
                                   fxpDataTypeProp& netInput, fxpDataTypeProp& netOutput) {
    if (!output.isFixedPoint() || !input.isFixedPoint()) {
        return false;
    }
    // The form !(x > 0.0) refuses NaN as well as zero and negative factors.
    if (!(output.slopeAdjustmentFactor > 0.0) || !(input.slopeAdjustmentFactor > 0.0) ||
        !std::isfinite(output.slopeAdjustmentFactor) ||
        !std::isfinite(input.slopeAdjustmentFactor)) {
        return false;
    }
    // With unit factors and no bias, exponents -4 and -2 give -2: stored 8 means 0.5, which the
    // output stores as 2, or 8 * 2^-2.
    const long long exponent =
        static_cast<long long>(input.fixedExponent) - static_cast<long long>(output.fixedExponent);
    if (exponent > INT32_MAX || exponent < INT32_MIN) {
        return false;
    }
    // The bias is measured in output slopes: (bi - bo) / (Fo * 2^eo).
    const double netBias = std::ldexp((input.bias - output.bias) / output.slopeAdjustmentFactor,
                                      -output.fixedExponent);
    const double netAdjustment = input.slopeAdjustmentFactor / output.slopeAdjustmentFactor;
    if (!std::isfinite(netBias) || !std::isfinite(netAdjustment) || netAdjustment == 0.0) {
        return false;
    }
    fxpDataTypeProp in(FXP_DT_FIXPT, input.isSigned, input.wordLength,
                       static_cast<int32_t>(exponent), netAdjustment, netBias);
    in.normalizeScaling();
    netInput = in;
    netOutput = fxpDataTypeProp(output.isSigned, output.wordLength, 0);
    return true;
}
