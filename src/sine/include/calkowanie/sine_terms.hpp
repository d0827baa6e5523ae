// The sine of a block in the forms the midpoint sums take it: each term
// funkcja(x) * h, points made in the registers from an exact progression,
// and a progression's terms counted in a binade's units.  For the sums
// (src/sums); everything else needs only sine.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calkowanie {

// The midpoint sum's terms: y[i] = funkcja(x[i]) * h, each product rounded
// once, as the loop rounds it.  x and y as for abs_sine_block.
void abs_sine_terms(const double* x, double* y, std::size_t n, double h);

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

// abs_sine_terms of the progression's points.
void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h);

// The terms funkcja(x) * h of a progression's points, counted in whole
// units of `unit` (a power of two) as a sum made in one binade counts them:
// for the sums, which need each term only as the whole number of units
// nearest to it.
//
// Why a short estimate does.  With t the term and y an estimate of t / unit
// within m of it, the whole number r nearest to y is the one nearest to
// t / unit, and t / unit is no tie, whenever |y - r| < 1/2 - m.  Most points
// settle so; the others are handed back, for the caller to take the term
// itself.  The estimate: |q| H rounded, H = h / unit (exact, a power of two
// apart), q within 2^-52.2 of sin x or of its negative for 0 < x < 2^20
// (the reduction's rounding and its missing fourth piece 2^-56, the table's
// high columns 2^-54, the polynomial's truncation 2^-59.6, its roundings
// and the last addition's 2^-53, each with room); the term
// RN(RN(|sin x|) h) is within 2^-52 h of |sin x| h, and 2^-1074 where it is
// subnormal.  So m <= H 2^-50.5 + 2^-1074 / unit, and the count takes
// m = H 2^-44 + 2^-1072 / unit, ninety times that: a slip in this budget
// would have to be large to matter, and the tests hold the estimate
// against the true sine besides.
//
// Taken only where it pays and its promises hold: every point positive and
// below 2^20, H below 2^50 and H n below 2^62 (so that no lane's sum can
// wrap), m at most 2^-8.  Elsewhere `counted` is false and nothing is
// written.
struct unit_count {
    bool counted = false;
    // The sum of the settled points' whole numbers.
    std::uint64_t units = 0;
    // The points handed back, in unsettled[0 .. unsettled - 1], in order.
    std::size_t unsettled = 0;
};

// unsettled must have room for n points.
unit_count abs_sine_units(const point_progression& x, std::size_t n, double h, double unit,
                          double* unsettled);

}  // namespace calkowanie
