// The sine of a block in the forms the midpoint sums take it: each term
// funkcja(x) * h, a chain of the sum's additions run beside the sines, and
// points made in the registers from an exact progression.  For the sums
// (src/sums); everything else needs only sine.hpp.
#pragma once

#include <cstddef>

namespace calkowanie {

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
