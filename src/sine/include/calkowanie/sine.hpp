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

// The midpoint sum's terms: y[i] = funkcja(x[i]) * h, each product rounded
// once, as the loop rounds it.  x and y as for abs_sine_block.
void abs_sine_terms(const double* x, double* y, std::size_t n, double h);

// A chain of additions to run beside the sine of a block, where the sine's
// independent work fills each addition's wait for the one before:
// s + terms[0] + terms[1] + ... + terms[count - 1], in order.
struct term_sum {
    const double* terms;
    std::size_t count;
    double s;  // the sum so far; on return, with every term added
};

// abs_sine_terms, with chain's additions spread evenly over the block.  The
// terms must not overlap y.
void abs_sine_terms(const double* x, double* y, std::size_t n, double h, term_sum& chain);

}  // namespace calkowanie
