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
// apart).  Every sixteenth point of each lane, q and its cosine partner p
// are estimated within 2^-52.2 of sin x and cos x, or of both their
// negatives, for 0 < x < 2^20 (the reduction's rounding and its missing
// fourth piece 2^-56, the table's high columns 2^-54, the polynomials'
// truncation 2^-59.6, their roundings and the last addition's 2^-53, each
// with room).  The points between are reached by turning (q, p) by the
// lanes' stride theta (0 < theta <= 1/2), with C and S the same estimates
// of cos theta and sin theta: q' = q C + p S, p' = p C - q S.  A turn by
// the true rotation would keep the error's length; C and S stray from it by
// 2^-51.7 at most (in the rotation's norm), and the turn's own roundings
// add 2^-51.2 (on each side at most three, of a product below 1/2, one
// below 1 and a sum below 1: 2.48 2^-53), so each turn adds 2^-50.35 at
// most (the growth of the error already there is a part in 2^51.7 a turn,
// within the room), and 15 turns leave q within
// 2^-51.7 + 15 2^-50.35 < 2^-46.4 of its sine.  The term RN(RN(|sin x|) h)
// is within 2^-52 h of |sin x| h, and 2^-1074 where it is subnormal, and
// y's rounding adds 2^-53 H.  So m <= H 2^-46.3 + 2^-1074 / unit, and the
// count takes m = H 2^-42 + 2^-1072 / unit, twenty times that: a slip in
// this budget would have to be large to matter, and the tests hold the
// estimates and their turns against mpmath besides.
//
// Taken only where it pays and its promises hold: every point positive and
// below 2^20, the lanes' stride at most 1/2, H below 2^50 and H n below 2^62
// (so that no lane's sum can wrap), m at most 2^-8.  Elsewhere `counted` is
// false and nothing is written.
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
