#include <libnumracore/halfwaypoints.h>

namespace FXPCORE {

namespace {

BigInt positiveModulo(const BigInt& value, const BigInt& modulus) {
    BigInt result = value % modulus;
    if (result < 0) {
        result += modulus;
    }
    return result;
}

// The inverse of a modulo m, for a and m coprime.
BigInt modularInverse(const BigInt& a, const BigInt& m) {
    BigInt oldR = positiveModulo(a, m);
    BigInt r = m;
    BigInt oldS = 1;
    BigInt s = 0;
    while (r != 0) {
        const BigInt quotient = oldR / r;
        BigInt next = oldR - quotient * r;
        oldR = r;
        r = next;
        next = oldS - quotient * s;
        oldS = s;
        s = next;
    }
    return positiveModulo(oldS, m);
}

} // namespace

bool hasHalfwayPoint(const Rational& ratio, const Rational& offset, const BigInt& kmin,
                     const BigInt& kmax) {
    if (kmin > kmax) {
        return false;
    }
    // ratio = p/q, offset - 1/2 = s/t; the tie condition p*k/q + s/t in Z is
    // the congruence (p*t) * k == -(s*q) (mod q*t).
    const Rational shifted = offset - Rational(1, 2);
    const BigInt& p = numerator(ratio);
    const BigInt& q = denominator(ratio);
    const BigInt& s = numerator(shifted);
    const BigInt& t = denominator(shifted);
    const BigInt modulus = q * t;
    const BigInt a = positiveModulo(p * t, modulus);
    const BigInt b = positiveModulo(-(s * q), modulus);
    if (a == 0) {
        return b == 0;
    }
    const BigInt g = gcd(a, modulus);
    if (b % g != 0) {
        return false;
    }
    const BigInt reduced = modulus / g;
    const BigInt first = positiveModulo((b / g) * modularInverse(a / g, reduced), reduced);
    // The smallest solution at or above kmin.
    const BigInt candidate = kmin + positiveModulo(first - kmin, reduced);
    return candidate <= kmax;
}

} // namespace FXPCORE
