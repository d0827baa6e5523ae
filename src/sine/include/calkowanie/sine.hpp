// |sin x| correctly rounded, one argument at a time (funkcja) or a block at a
// time in the processor's vector registers.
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

// The arguments first + (from + i) * step for i < n, where the caller knows
// that from + n stays below 2^53 and every product and sum is exact, as on a
// stretch of the midpoint sum's points.  Exact operations give the same
// doubles in any order, so the sine makes each vector of them in its
// registers instead of reading a block of them from memory.
struct point_progression {
    double first;
    double step;
    double from;
};

// abs_sine_terms of the progression's points, with or without a chain.
void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h);
void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h,
                    term_sum& chain);

}  // namespace calkowanie
