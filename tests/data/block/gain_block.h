/* The Gain block's output method: y = u * K, what the host's own code of the
   block computes, so results agree bit for bit. */
#ifndef GAIN_BLOCK_H
#define GAIN_BLOCK_H

void gain_output(double u, double K, double* y);

#endif
