// The numbers of the older object system that the host leaves open, in one
// place.
#pragma once

namespace hesk {

// Word lengths, in bits, that numerictype accepts.
constexpr int kMinNumericTypeWordLength = 1;
constexpr int kMaxNumericTypeWordLength = 65535;

// The largest magnitude of a fraction length or fixed exponent that
// numerictype accepts (a slope is then at least 2^-65535 and below 2^65536).
constexpr int kMaxNumericTypeExponentMagnitude = 65535;

} // namespace hesk
