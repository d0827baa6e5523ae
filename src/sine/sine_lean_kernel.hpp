// The block's fast path of |sin x|: the reduction and the table of
// sine_kernel.hpp, and a shorter estimate, good to 2^-66 of |sin x| where
// funkcja's is good to about 2^-67 at the rows' edges and 2^-98 at their
// centres.  Shorter, it costs less on every argument and leaves more of
// them undecided; the block hands those to funkcja, which decides all but a
// few with its own fast path.
//
// What it leaves out: the exact sums that carry the A t^2/2 term and the
// product th^2 (their roundings count in the budget), and the
// renormalisation of hi + lo: the estimate is s + low, with s the exact
// A_h + B_h th rounded once and low all the rest, and the rounding test
// rounds s + (low -+ err) directly.  That common value, when the two agree,
// is sin x or its negative correctly rounded.
//
// Its domain is |x| < 2^20, the tiny arguments included: below 2^-26 the
// reduction gives j = 0 and row 0 (A = 0, B = 1), s = x exactly, and what
// may underflow there is far below the absolute term of err (checked by
// tools/sine_bounds_proof.py), which leaves the tiniest to funkcja.
#pragma once

#include "sine_kernel.hpp"

namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA {

// Error budget, u = 2^-53, v = |sin x|, z = t^2 <= 2^-16.6, and the rows'
// |A| <= 2.001 v, |B t| <= 1.001 v (sine_kernel.hpp), counted for the paths
// that round each product of a multiply-add too (the fused ones round less):
// the reduction and the table as for funkcja's fast path; cos t - 1 and
// sin t - t, their Horner steps and their products with A_h and B_h; the
// roundings of low's sums and of the test's lo -+ err; A_l (cos t - 1) and
// B_l (sin t - t) left out.  About 12.5 u z v + 2^-100 v + 2^-135 j in all,
// below 2^-66 v + 2^-107 for j < 2^28; err = |s| lean_error_relative +
// lean_error_absolute (sine_bounds.inc) covers it three times over (|s| is
// within 2^-16 of v), so the errors seen on millions of arguments
// (sine_fast_path_check.py) stay within a quarter of the bound.
// tools/sine_bounds_proof.py derives the constants from this kernel's own
// operations.

template <class T>
[[gnu::always_inline]] inline T absolute(T v)
{
    return from_bits<T>(to_bits(v) & 0x7fffffffffffffffu);
}

// s + lo within err of sin(a + t) or of its negative (hi holds s, which
// carries the sign).  FmaRegister as for abs_sine_reduced.
template <class T, class FmaRegister = void>
[[gnu::always_inline]] inline sine_estimate<T> abs_sine_lean(const reduced_argument<T>& r,
                                                             const table_values<T>& row)
{
    const T th = r.th;
    const T tl = r.tl;
    // proof: begin abs_sine_lean
    // sin(a + t) = A + B t + A (cos t - 1) + B (sin t - t)
    // A_h + B_h th = s + se + pe exactly: B_h th = p + pe, and |A_h| >= 2 |p|
    // but in row 0, where A_h = 0, so the fast two-sum is exact.
    const T p = row.b_high * th;                                        // exact: lean.two_product
    const T pe = exact_product_error<FmaRegister>(row.b_high, th, p);  // exact: lean.two_product
    const T s = row.a_high + p;                                         // exact: lean.two_sum
    const T se = (row.a_high - s) + p;                                  // exact: lean.two_sum
    const T t = th + tl;                                                // budget: lean.t
    const T z = t * t;                                                  // budget: lean.z
    // cos t - 1 = z (-1/2 + z (1/24 - z/720)),  sin t - t = t z (-1/6 + z (1/120 - z/5040))
    // budget: lean.cos
    const T cos_minus_one =
        z * multiply_add<FmaRegister>(
                z, multiply_add<FmaRegister>(z, T{} + cos_6, T{} + cos_4), T{} - 0.5);
    // budget: lean.sin
    const T sin_minus_t =
        (t * z) * multiply_add<FmaRegister>(
                      z, multiply_add<FmaRegister>(z, T{} + sin_7, T{} + sin_5), T{} + sin_3);
    // low = se + pe + A_l + B_l th + B_h tl + A_h (cos t - 1) + B_h (sin t - t),
    // smallest first.
    T low = (se + pe) + row.a_low;                                    // budget: lean.early
    low = multiply_add<FmaRegister>(row.b_low, th, low);              // budget: lean.early
    low = multiply_add<FmaRegister>(row.b_high, tl, low);             // budget: lean.early
    low = multiply_add<FmaRegister>(row.a_high, cos_minus_one, low);  // budget: lean.last
    low = multiply_add<FmaRegister>(row.b_high, sin_minus_t, low);    // budget: lean.last
    // budget: lean.err
    const T err = multiply_add<FmaRegister>(absolute(s), T{} + lean_error_relative,
                                            T{} + lean_error_absolute);
    return {s, low, err};
    // proof: end abs_sine_lean
}

// Whether every lane's row is the first lane's: FmaRegister's
// lanes_on_first_row(row) gives a bit for each lane of one register (lane l
// at bit l) whose row is that register's first lane's.
template <class FmaRegister, class T>
[[gnu::always_inline]] inline bool one_row(bits_of<T> row)
{
    if constexpr (is_twin<T>) {
        constexpr std::uint32_t all = (std::uint32_t{1} << lane_count<decltype(T::first)>) - 1;
        // The second register against the first's first lane: its own first
        // lane must be that row too.
        return (FmaRegister::lanes_on_first_row(row.first) &
                FmaRegister::lanes_on_first_row(row.second)) == all &&
               row.first[0] == row.second[0];
    } else {
        constexpr std::uint32_t all = (std::uint32_t{1} << lane_count<T>) - 1;
        return FmaRegister::lanes_on_first_row(row) == all;
    }
}

// On the paths built for FMA the rows are gathered, unless every lane falls
// in one row: the points of a run are close together, hundreds to a row as a
// rule, and then four loads of one row each do in place of four gathers,
// which cost more.  The same doubles either way.
template <class T, class FmaRegister = void>
[[gnu::always_inline]] inline sine_estimate<T> abs_sine_lean(const reduced_argument<T>& r)
{
    if constexpr (std::is_void_v<FmaRegister>) {
        return abs_sine_lean<T, FmaRegister>(r, load_rows<T>(r.row));
    } else {
        if (one_row<FmaRegister, T>(r.row)) {
            const sine_table_row& shared = sine_table[lane(r.row, 0)];
            const table_values<T> row{broadcast<T>(shared.a_high), broadcast<T>(shared.a_low),
                                      broadcast<T>(shared.b_high), broadcast<T>(shared.b_low)};
            return abs_sine_lean<T, FmaRegister>(r, row);
        }
        return abs_sine_lean<T, FmaRegister>(r, gather_rows<FmaRegister, T>(r.row));
    }
}

// The ends of the rounding test: s + (lo - err) and s + (lo + err).  Where
// they are equal (both ends carry v's sign), that double is sin(a + t) or
// its negative correctly rounded, and its magnitude |sin x| rounded.
template <class T>
struct rounding_ends {
    T below;
    T above;
};

template <class T>
[[gnu::always_inline]] inline rounding_ends<T> lean_rounding_ends(const sine_estimate<T>& e)
{
    // proof: begin lean_rounding_ends
    return {e.hi + (e.lo - e.err), e.hi + (e.lo + e.err)};  // budget: lean.test
    // proof: end lean_rounding_ends
}

// Short estimates of sin x and cos x, or of both their negatives, for the
// units' count (sine_block_loop.hpp): the reduction's first three pieces
// (exact, as in reduce_pi_512, and the last product rounded), the table's
// high columns and polynomials of degree 5 and 4.  Each within 2^-52.2 of
// its function in absolute terms for 0 < x < 2^20 (calkowanie/sine_terms.hpp
// has the budget; the tests hold both against mpmath,
// sine_fast_path_check.py).  The same sign, that of the table's half
// period, goes with both.
template <class T>
struct sine_cosine {
    T sine;
    T cosine;
};

template <class T, class FmaRegister>
[[gnu::always_inline]] inline sine_cosine<T> short_sine_cosine_estimate(T x)
{
    const T shifted = multiply_add<FmaRegister>(x, T{} + inverse_pi_512, T{} + round_to_integer);
    const T j = shifted - round_to_integer;
    const T t0 = multiply_add<FmaRegister>(j, T{} - pi_512_1, x);
    const T s = multiply_add<FmaRegister>(j, T{} - pi_512_2, t0);
    const T t = multiply_add<FmaRegister>(j, T{} - pi_512_3, s);
    const bits_of<T> row = to_bits(shifted) & (sine_table_rows - 1);
    T a;
    T b;
    if constexpr (!std::is_void_v<FmaRegister> && !std::is_same_v<T, double>) {
        if (one_row<FmaRegister, T>(row)) {
            const sine_table_row& shared = sine_table[lane(row, 0)];
            a = broadcast<T>(shared.a_high);
            b = broadcast<T>(shared.b_high);
        } else {
            a = gather_column<FmaRegister, T>(0, row);
            b = gather_column<FmaRegister, T>(2, row);
        }
    } else {
        const table_values<T> rows = load_rows<T>(row);
        a = rows.a_high;
        b = rows.b_high;
    }
    // sin(a + t) = A cos t + B sin t, cos(a + t) = B cos t - A sin t,
    // cos t - 1 = z (-1/2 + z/24), sin t - t = t z (-1/6 + z/120).
    const T z = t * t;
    const T cos_minus_one = z * multiply_add<FmaRegister>(z, T{} + cos_4, T{} - 0.5);
    const T sin_minus_t = (t * z) * multiply_add<FmaRegister>(z, T{} + sin_5, T{} + sin_3);
    const T sine =
        a + multiply_add<FmaRegister>(b, t, multiply_add<FmaRegister>(a, cos_minus_one, b * sin_minus_t));
    const T cosine =
        b + multiply_add<FmaRegister>(T{} - a, t,
                                      multiply_add<FmaRegister>(b, cos_minus_one,
                                                                T{} - a * sin_minus_t));
    return {sine, cosine};
}

// One turn of a sine and cosine by the angle whose cosine and sine are c
// and s (and -s, its negative): the units' count's, and the tests'.
template <class T, class FmaRegister>
[[gnu::always_inline]] inline sine_cosine<T> turned(const sine_cosine<T>& sc, T c, T s, T minus_s)
{
    return {multiply_add<FmaRegister>(sc.cosine, s, sc.sine * c),
            multiply_add<FmaRegister>(sc.sine, minus_s, sc.cosine * c)};
}

}  // namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA
