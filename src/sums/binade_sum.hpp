// The sum's additions s += t, made as whole-number additions while s stays in
// one binade, with the very doubles the additions would give.
//
// Why it holds.  Let s be a double in the binade [2^E, 2^(E+1)), E >= -1021,
// whose doubles are the multiples of u = 2^(E-52): s = m u with m a whole
// number, 2^52 <= m < 2^53.  Take a term t with 0 <= t and write t / u =
// k + f, k whole, 0 <= f < 1.  The exact sum s + t lies between (m + k) u and
// (m + k + 1) u, and as long as m + k + 1 <= 2^53 both are doubles (the
// upper one is 2^(E+1) at most, whose significand 2^52 is even, as the even
// 2^53 is), and nothing lies between them.  So the loop's rounded sum is
//
//     RN(s + t) = (m + d) u,  d = k if f < 1/2, k + 1 if f > 1/2,
//
// and d does not depend on s at all.  The one exception is a tie, f = 1/2
// exactly: round-half-even takes the neighbour with the even significand,
// d = k + ((m + k) mod 2), so the parity of m decides; and after a tie m + d
// is even, whatever m was.
//
// Below 2^-1021 (zero, subnormal s, and [2^-1022, 2^-1021)) every double is a
// multiple of u = 2^-1074 and so is every term: s + t is exact there while
// it stays below 2^-1021, m = s / u runs from 0 to 2^53, and no tie arises.
// These are counted as the binade E = -1022.
//
// In both cases the bits of s, read as a whole number S, are E's bias plus m
// (bias (E + 1023) 2^52 less 2^52; 0 for E = -1022): the doubles of one
// binade and its upper end are consecutive bit patterns.  So in a stretch of
// terms where every step starts in binade E, the loop's additions are the
// exact additions S + d_0 + d_1 + ..., which may be made in any order, on
// any thread, a vector at a time.
//
// A block's count (count_units) needs E before the sum that precedes it is
// known, so E is a guess; add_units checks it.  What the count holds:
//
//  - every d_i, a tie taken as its lower neighbour k; each d_i < 2^52, or
//    the count is refused (a term of 2^E or more, an infinite or negative
//    term, NaN);
//  - the ties: the first one's decision is (S_0 + q) mod 2 with q the parity
//    of the whole numbers before it in the block plus its own k; each later
//    tie follows a tie, after which S is even, so its decision depends only
//    on the block's own terms between the two, and is in the count.
//
// add_units takes S_0, checks that it lies in binade E, adds the count and
// the first tie's decision, and checks that the end lies below the binade's
// upper end 2^(E+1).  Every d >= 0, so S only grows: if the end lies in the
// binade, every step started there, and every step's sum was one the binade
// rounds as above.  Otherwise (a wrong guess, a binade crossed or landed on,
// s = inf or NaN, a refused count) nothing is changed and the caller adds
// the terms otherwise: add_exactly, which counts short stretches from the
// sum as it goes, and makes the additions themselves where a stretch leaves
// its binade.
//
// Each test in the tests of the sums names the rule it breaks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calkowanie {

// A block's additions counted in the units of the binade `exponent`.
struct binade_count {
    int exponent = -1022;
    // False: the terms cannot be counted in this binade whatever the sum
    // before them; add_units then refuses.
    bool counted = false;
    // A tie among the terms, and q for the first one's decision.
    bool tied = false;
    std::uint8_t first_tie_parity = 0;
    // The whole numbers d, every tie but the first decided; below 2^53.
    std::uint64_t units = 0;
};

// The binade of s as counted here: -1022 for zero and subnormal s; for
// negative, infinite or NaN s some binade that add_units will not take.
int binade_of(double s);

// The terms' count in the binade `exponent` (-1022 to 1023).
binade_count count_units(const double* terms, std::size_t n, int exponent);

// The count of a block whose other terms are known only as `units`, their
// whole numbers in this binade, none of them a tie, with the terms given
// added: not counted if any of these is a tie or cannot be counted (the
// caller then counts the block from all its terms).  Without ties the order
// of the terms does not matter.
binade_count count_with_units(std::uint64_t units, const double* terms, std::size_t n,
                              int exponent);

// s + terms[0] + ... in order, from the count of those terms: true and s
// changed when the count applies to s, false and s as it was otherwise.
bool add_units(double& s, const binade_count& count);

// s + terms[0] + terms[1] + ... in order, each addition rounded as the loop
// rounds it: counted a stretch at a time, added one by one where a stretch
// leaves its binade.
double add_exactly(double s, const double* terms, std::size_t n);

// s + terms[0] + ... in order: from the count when it applies, else by
// add_exactly.
double add_counted(double s, const binade_count& count, const double* terms, std::size_t n);

}  // namespace calkowanie
