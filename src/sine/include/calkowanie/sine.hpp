// |sin x| correctly rounded, one argument at a time (funkcja) or a block at a
// time in the processor's vector registers.  The block's forms made for the
// midpoint sums (terms scaled by h, points made in the registers, terms
// counted in a binade's units) are in sine_terms.hpp.
#pragma once

#include <cstddef>
#include <stdexcept>

namespace calkowanie {

// |sin x|, x in radians, correctly rounded to nearest: the same bits on every
// platform (sine.cpp).  NaN for NaN and infinities.  Throws sine_undecided,
// never a guess, should the rounding of |sin x| stay undecided at the
// largest precision (no double is known to get there; for |x| <= pi the
// published worst cases rule it out: doc/design/sine-proofs.md).
double funkcja(double x);

// The rounding of |sin x| could not be decided; what() names x.
class sine_undecided : public std::runtime_error {
public:
    explicit sine_undecided(double x);
    double argument() const noexcept { return x_; }

private:
    double x_;
};

// y[i] = funkcja(x[i]) for i < n, bit for bit.  x and y may be the same
// array, but must not otherwise overlap.
void abs_sine_block(const double* x, double* y, std::size_t n);

}  // namespace calkowanie
