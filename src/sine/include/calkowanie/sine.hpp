// |sin x| correctly rounded, one argument at a time (funkcja) or a block at a
// time in the processor's vector registers.
#pragma once

#include <cstddef>

namespace calkowanie {

// |sin x|, x in radians, correctly rounded to nearest: the same bits on every
// platform (sine.cpp).  NaN for NaN and infinities.
double funkcja(double x);

// y[i] = funkcja(x[i]) for i < n, bit for bit.  x and y may be the same
// array, but must not otherwise overlap.
void abs_sine_block(const double* x, double* y, std::size_t n);

// A chain of additions to run beside the sine of a block, where the sine's
// independent work fills each addition's wait for the one before:
// s + terms[0] * h + terms[1] * h + ... + terms[count - 1] * h, in order.
struct term_sum {
    const double* terms;
    std::size_t count;
    double h;
    double s;  // the sum so far; on return, with every term added
};

// abs_sine_block, with chain's additions spread evenly over the block.  The
// terms must not overlap y.
void abs_sine_block(const double* x, double* y, std::size_t n, term_sum& chain);

}  // namespace calkowanie
