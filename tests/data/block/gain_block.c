/*
 * Multiplies the input by the gain in one double product and stores the result through the
 * caller's pointer.
 */
#include "gain_block.h"

void gain_output(double u, double K, double* y) {
    *y = u * K;
}
