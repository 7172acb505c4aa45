#pragma once

// Whether a rounding ever meets an exact tie: some integer k in [kmin, kmax]
// with ratio * k + offset exactly halfway between two integers.

#include <libnumracore/exactscaling.h>

namespace FXPCORE {

bool hasHalfwayPoint(const Rational& ratio, const Rational& offset, const BigInt& kmin,
                     const BigInt& kmax);

} // namespace FXPCORE
