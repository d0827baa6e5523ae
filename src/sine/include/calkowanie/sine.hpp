// |sin x| correctly rounded, one argument at a time (funkcja) or a block at a
// time in the processor's vector registers.  The block's forms made for the
// midpoint sums (terms scaled by h, additions beside the sines, points made
// in the registers) are in sine_terms.hpp.
#pragma once

#include <cstddef>

namespace calkowanie {

// |sin x|, x in radians, correctly rounded to nearest: the same bits on every
// platform (sine.cpp).  NaN for NaN and infinities.
double funkcja(double x);

// y[i] = funkcja(x[i]) for i < n, bit for bit.  x and y may be the same
// array, but must not otherwise overlap.
void abs_sine_block(const double* x, double* y, std::size_t n);

}  // namespace calkowanie
