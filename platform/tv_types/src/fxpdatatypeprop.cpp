#include <tv_types/fxpdatatypeprop.h>

#include <cmath>

fxpDataTypeProp::fxpDataTypeProp(bool isSigned, int32_t wordLength, int32_t fixedExponent)
    : isSigned(isSigned), wordLength(wordLength), fixedExponent(fixedExponent) {}

fxpDataTypeProp::fxpDataTypeProp(int32_t mode, bool isSigned, int32_t wordLength,
                                 int32_t fixedExponent, double slopeAdjustmentFactor, double bias)
    : mode(mode), isSigned(isSigned), wordLength(wordLength), fixedExponent(fixedExponent),
      slopeAdjustmentFactor(slopeAdjustmentFactor), bias(bias) {}

long double fxpDataTypeProp::slope() const {
    return std::ldexp(static_cast<long double>(slopeAdjustmentFactor), fixedExponent);
}

void fxpDataTypeProp::normalizeScaling() {
    if (slopeAdjustmentFactor == 0.0 || !std::isfinite(slopeAdjustmentFactor)) {
        return;
    }
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1); one more doubling puts it in [1, 2).
    const double fraction = std::frexp(slopeAdjustmentFactor, &exponent);
    const long long shifted = static_cast<long long>(fixedExponent) + exponent - 1;
    if (shifted > INT32_MAX || shifted < INT32_MIN) {
        return;
    }
    slopeAdjustmentFactor = fraction * 2.0;
    fixedExponent = static_cast<int32_t>(shifted);
}

bool fxpDataTypeProp::isEqualIgnoreMode(const fxpDataTypeProp& other) const {
    if (isSigned != other.isSigned || wordLength != other.wordLength || bias != other.bias) {
        return false;
    }
    fxpDataTypeProp a = *this;
    fxpDataTypeProp b = other;
    a.normalizeScaling();
    b.normalizeScaling();
    return a.slopeAdjustmentFactor == b.slopeAdjustmentFactor && a.fixedExponent == b.fixedExponent;
}

bool fxpDataTypeProp::operator==(const fxpDataTypeProp& other) const {
    return mode == other.mode && isSigned == other.isSigned && wordLength == other.wordLength &&
           fixedExponent == other.fixedExponent &&
           slopeAdjustmentFactor == other.slopeAdjustmentFactor && bias == other.bias &&
           reserved == other.reserved;
}

long double fxpDataTypeProp::storedIntegerMin() const {
    if (wordLength <= 0 || !isSigned) {
        return 0.0L;
    }
    return -std::ldexp(1.0L, wordLength - 1);
}

long double fxpDataTypeProp::storedIntegerMax() const {
    if (wordLength <= 0) {
        return 0.0L;
    }
    return std::ldexp(1.0L, isSigned ? wordLength - 1 : wordLength) - 1.0L;
}

long double fxpDataTypeProp::realWorldMin() const {
    const long double s = slope();
    const long double low = s * storedIntegerMin();
    const long double high = s * storedIntegerMax();
    return (low < high ? low : high) + bias;
}

long double fxpDataTypeProp::realWorldMax() const {
    const long double s = slope();
    const long double low = s * storedIntegerMin();
    const long double high = s * storedIntegerMax();
    return (low < high ? high : low) + bias;
}
