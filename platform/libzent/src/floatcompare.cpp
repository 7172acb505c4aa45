#include <libzent/floatcompare.h>

#include <algorithm>
#include <cmath>

extern "C" int zentEqualWithinEps(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return 0;
    }
    if (a == b) {
        return 1;
    }
    if (std::isinf(a) || std::isinf(b)) {
        return 0;
    }
    const double magnitudeA = std::fabs(a);
    const double magnitudeB = std::fabs(b);
    if (magnitudeA <= ZENT_EQUAL_ABSOLUTE_TINY && magnitudeB <= ZENT_EQUAL_ABSOLUTE_TINY) {
        return 1;
    }
    // The difference of two finite doubles can overflow to infinity; it then
    // fails the test as it should.
    const double difference = std::fabs(a - b);
    return difference <= ZENT_EQUAL_RELATIVE_EPS * std::max(magnitudeA, magnitudeB) ? 1 : 0;
}
