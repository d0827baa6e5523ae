// The fast path of |sin x|: the short reduction by pi/512, written once over
// a lane type (sine_lanes.hpp: double for one argument at a time, vectors of
// 4 or 8, or a twin of two vectors), the table, and funkcja's estimate for
// one argument (the block's shorter one is sine_lean_kernel.hpp's).  Only
// +, -, * and exact bit operations are used, and no libm call.  The build forbids contraction; fused multiply-adds are asked for by
// name, on the paths built for FMA only: the exact products
// (fused_product_error), which give the very doubles of the unfused code, and
// the multiply-adds of multiply_add, which round once where the unfused code
// rounds twice.  So the estimate's last bits depend on the path, never
// beyond its error bound, and the rounding test makes every decided result
// the correctly rounded |sin x| whatever the path.
#pragma once

#include "sine_lanes.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The table and the reduction's constants are data, shared by every
// instruction set's code.
namespace calkowanie::sine_detail {

struct sine_table_row {
    double a_high, a_low, b_high, b_low;
};

#include "sine_table.inc"

}  // namespace calkowanie::sine_detail

namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA {

// The fast path covers 2^-26 <= |x| < 2^20.  Below, |sin x| rounds to |x|;
// above, the exact reduction by pi/2 comes first.  The short reduction needs
// j = nearest(x / (pi/512)) below 2^29, so that j times C1, C2 and C3 (at
// most 24 bits each) is exact: that holds up to |x| = 2^29 pi/512, about
// 2^21.6, and 2^20 is the power of two below it (there j < 2^28).
constexpr double fast_path_low = 0x1p-26;
constexpr double fast_path_high = 0x1p20;

// Adding and then subtracting this rounds a double below 2^51 in magnitude
// to the nearest integer, which the sum's low bits then hold.
constexpr double round_to_integer = 0x1.8p52;

// Factor of Veltkamp's split: hi = c - (c - v) with c = v * (2^27 + 1) keeps
// the high 26 bits of v, and v - hi the rest.
constexpr double veltkamp_factor = 134217729.0;

template <class T>
struct split_double {
    T high;  // 26 bits
    T low;   // the rest, 26 bits and a sign
};

template <class T>
[[gnu::always_inline]] inline split_double<T> veltkamp_split(T v)
{
    const T c = v * veltkamp_factor;
    const T high = c - (c - v);
    return {high, v - high};
}

// a b - p for p = a b rounded, exactly, from the halves of a and b (Dekker's
// product; exact when the exponents of a and b add up to at least -970 and
// nothing overflows).
template <class T>
[[gnu::always_inline]] inline T dekker_product_error(const split_double<T>& a,
                                                     const split_double<T>& b, T p)
{
    return (((a.high * b.high - p) + a.high * b.low) + a.low * b.high) + a.low * b.low;
}

// Taylor coefficients of sin t - t and cos t - 1 + t^2/2, as doubles.
constexpr double sin_3 = -0x1.5555555555555p-3;  // -1/6
constexpr double sin_5 = 0x1.1111111111111p-7;   // 1/120
constexpr double sin_7 = -0x1.a01a01a01a01ap-13; // -1/5040
constexpr double cos_4 = 0x1.5555555555555p-5;   // 1/24
constexpr double cos_6 = -0x1.6c16c16c16c17p-10; // -1/720

// Error budget of the fast path.  u = 2^-53, v = |sin x|, x = j pi/512 + t,
// a = (j mod 512) pi/512, |t| <= pi/1024 < 2^-8.3, z = t^2 < 2^-16.6, and
// v = |A cos t + B sin t| with A = sin a, B = cos a.  Then |A| <= 2.001 v
// and |B t| <= 1.001 v in every row.
//   Absolute, growing like j (j < 2^28 below 2^20):
//     pi/512 - (C1 + C2 + C3 + C4), times j ................... 2^-138.5 j
//     j C4 rounded ........................................... 2^-137.3 j
//     tl = e2 - j C4 rounded (|j C4| part) ..................... 2^-137.3 j
//     B_l times the j C4 in tl, left out ....................... 2^-138.3 j
//   Relative, independent of t:
//     tl rounded (|e2| part), B tl rounded ...................... 2^-104
//     huge arguments: reduce_half_pi_large's 2^-100 |r| ........ 2^-99.3
//     A and B in the table as pairs of doubles ................. 2^-104.5
//     terms left out (A tl^2/2, B_l tl, A_l (t^2 - th^2)) ...... 2^-104
//   Relative, growing like z:
//     sin t - t: t rounded, t^2, t^3, Horner, times B_h ......... 1.5 u z
//     A_h th^2 / 2 rounded ..................................... 1.0 u z
//     the two roundings of the low sum that hold B (sin t - t) . 0.34 u z
//     B_l (sin t - t) left out ................................. 0.09 u z
//     Taylor tails t^9/9!, t^8/8! .............................. 2^-63 z
//   The exact steps (two-products, two-sums, t0 and s) add nothing.
// So |hi + lo - v| <= v (2^-98.5 + 2.95 u z) + 2^-135.7 j, which the
// constants below round up, leaving room for the rounding of err itself and
// of the test (2^-105 v).  Two of them are taken with room to spare, so
// that the errors seen on millions of arguments (sine_fast_path_check.py)
// stay within a quarter of the bound: the z terms, seen up to 1.0 u z in row
// 1 (where |A| = 1.6 v), are taken as 6 u z; the j terms, met nearly in full
// near multiples of pi, four times over.  Either costs only a few more
// arguments left to the accurate path.  tests/sine_bounds_proof.py works
// every line of this budget out again from the constants here and in
// sine_table.inc, and fails when one of them no longer fits.
constexpr double error_relative = 0x1p-98;
constexpr double error_relative_per_z = 0x1.8p-51;  // 6 u
constexpr double error_per_j = 0x1p-133;

// Masks (all ones or zero in each lane) come from integer arithmetic on the
// bits rather than from comparisons, which GCC does lane by lane on vectors
// wider than the registers.  (The block's paths built for FMA, where every
// vector is one register or a twin of them, compare in the registers
// instead: sine_block_loop.hpp.)

// All ones where the bits are zero.
template <class B>
[[gnu::always_inline]] inline B all_ones_if_zero(B bits)
{
    return ((bits | (0 - bits)) >> 63) - 1;
}

// FmaRegister, in the templates below, is void on the paths that round
// every product, or a type that stands for one register of a path built for
// FMA: that path's own source file supplies it, with the register's fused
// operations (as static functions, written with the instruction set's
// intrinsics or std::fma):
//   multiply_add(a, b, c)       a b + c, rounded once
//   multiply_subtract(a, b, c)  a b - c, rounded once
// and, for the vector paths, the gather and the comparisons that the block
// takes (gather_rows below, sine_lean_kernel.hpp, sine_block_loop.hpp).  T
// is that register's type, or a twin of two.

// The same fused operation on each register of T: one, or the two of a
// twin.
template <bool Subtract, class FmaRegister, class T>
[[gnu::always_inline]] inline T fused_multiply(T a, T b, T c)
{
    if constexpr (is_twin<T>) {
        return {fused_multiply<Subtract, FmaRegister>(a.first, b.first, c.first),
                fused_multiply<Subtract, FmaRegister>(a.second, b.second, c.second)};
    } else if constexpr (Subtract) {
        return FmaRegister::multiply_subtract(a, b, c);
    } else {
        return FmaRegister::multiply_add(a, b, c);
    }
}

// The exact error of a rounded product, a b - p for p = a * b rounded, in
// one fused multiply-subtract per register instead of Dekker's seventeen
// operations.  Both are exact, so both give the same double.  What
// exactness needs: a b - p is a double when the exponents of a and b add up
// to at least -970 (the error is then a multiple of 2^-1074 below ulp(p));
// Dekker's split needs as much and no overflow.  Here |th| is 0 or at least
// 2^-81, and |B_h| at least 2^-404 (row 256, cos(pi/2) as the table holds
// it); the exponents add up to -485 at worst, far from it
// (tests/sine_bounds_proof.py works these out again from the constants).
template <class FmaRegister, class T>
[[gnu::always_inline]] inline T fused_product_error(T a, T b, T p)
{
    return fused_multiply<true, FmaRegister>(a, b, p);
}

// a b - p exactly, fused where FmaRegister says the caller was built for it
// (as fused_product_error), by Dekker's product otherwise: the same double.
template <class FmaRegister, class T>
[[gnu::always_inline]] inline T exact_product_error(T a, T b, T p)
{
    if constexpr (std::is_void_v<FmaRegister>) {
        return dekker_product_error(veltkamp_split(a), veltkamp_split(b), p);
    } else {
        return fused_product_error<FmaRegister>(a, b, p);
    }
}

// a b + c: rounded once where FmaRegister says the caller was built for FMA
// (as for the exact products), twice, as written, otherwise.  Where a b is
// exact (j times a short piece of pi/512, or a product by a power of two),
// both give the same double; elsewhere the fused form leaves out one of the
// roundings the error budget counts, so the bound holds for both
// (tests/sine_bounds_proof.py lists the fused operations and checks which
// is which).
template <class FmaRegister, class T>
[[gnu::always_inline]] inline T multiply_add(T a, T b, T c)
{
    if constexpr (std::is_void_v<FmaRegister>) {
        return a * b + c;
    } else {
        return fused_multiply<false, FmaRegister>(a, b, c);
    }
}

// The row of the table for each lane.
template <class T>
struct table_values {
    T a_high, a_low, b_high, b_low;
};

// Lane by lane; the vector paths built for FMA gather the same values
// instead (gather_rows).
template <class T>
[[gnu::always_inline]] inline table_values<T> load_rows(bits_of<T> row)
{
    if constexpr (lane_count<T> == 1) {
        const sine_table_row& r = sine_table[row];
        return {r.a_high, r.a_low, r.b_high, r.b_low};
    } else {
        // GCC 12 takes the lane stores for reads of an uninitialized vector.
        // Clang has no such warning group, and would warn of the pragma.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        table_values<T> out{};
        for (int l = 0; l < lane_count<T>; ++l) {
            const sine_table_row& r = sine_table[lane(row, l)];
            set_lane(out.a_high, l, r.a_high);
            set_lane(out.a_low, l, r.a_low);
            set_lane(out.b_high, l, r.b_high);
            set_lane(out.b_low, l, r.b_low);
        }
        return out;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
}

// One column of the table for each lane, gathered by the processor, one
// register at a time: the same values load_rows reads lane by lane.
template <class FmaRegister, class T>
[[gnu::always_inline]] inline T gather_column(std::size_t column, bits_of<T> row)
{
    // Rows are four doubles: the row's first double is at index 4 row.
    const bits_of<T> index = row << 2;
    const double* base = &sine_table[0].a_high + column;
    if constexpr (is_twin<T>) {
        return {FmaRegister::gather(base, index.first), FmaRegister::gather(base, index.second)};
    } else {
        return FmaRegister::gather(base, index);
    }
}

// The four columns of each lane's row, gathered.
template <class FmaRegister, class T>
[[gnu::always_inline]] inline table_values<T> gather_rows(bits_of<T> row)
{
    static_assert(sizeof(sine_table_row) == 4 * sizeof(double));
    return {gather_column<FmaRegister, T>(0, row), gather_column<FmaRegister, T>(1, row),
            gather_column<FmaRegister, T>(2, row), gather_column<FmaRegister, T>(3, row)};
}

template <class T>
struct reduced_argument {
    T th;
    T tl;
    T j;
    bits_of<T> row;  // j mod 512
};

// x + xl - j pi/512 = th + tl for the j nearest (x + xl) / (pi/512), for
// |x| < 2^20, |xl| <= ulp(x) / 2.  With kAddLow false, xl is taken as 0 and
// not added (adding a zero costs an operation and may flip a zero's sign).
// FmaRegister as for multiply_add.
template <bool kAddLow, class FmaRegister, class T>
[[gnu::always_inline]] inline reduced_argument<T> reduce_pi_512(T x, T xl)
{
    // Fused, x 512/pi is not rounded before it is rounded to an integer;
    // either way j is within a hair of the nearest (the widening of |t| that
    // the budget allows for covers both).
    const T shifted = multiply_add<FmaRegister>(x, T{} + inverse_pi_512, T{} + round_to_integer);
    const T j = shifted - round_to_integer;
    // |j| < 2^28 and C1, C2, C3 have at most 24 bits: the products are exact.
    // For j != 0, |x| >= 2^-8.4, so x, j C1 and j C2 are multiples of 2^-61
    // and t0, s are below 2^-8 + |j C2|: both differences are exact, fused
    // or not.
    const T t0 = multiply_add<FmaRegister>(j, T{} - pi_512_1, x);
    const T s = multiply_add<FmaRegister>(j, T{} - pi_512_2, t0);
    // th = s - j C3 rounded, and its error e2 exactly: j C3 is exact, so the
    // error of th is a double; d = s - th is exact (s, th and j C3 are
    // multiples of C3's last bit, and |d| <= |j C3| + ulp(th) < 2^-29 holds
    // fewer than 53 of them); then d - j C3 is the error itself.
    const T th = multiply_add<FmaRegister>(j, T{} - pi_512_3, s);
    const T d = s - th;
    const T e2 = multiply_add<FmaRegister>(j, T{} - pi_512_3, d);
    // Fused, j C4 is not rounded on its own.
    T tl = multiply_add<FmaRegister>(j, T{} - pi_512_4, e2);
    if constexpr (kAddLow) {
        tl = tl + xl;
    }
    return {th, tl, j, to_bits(shifted) & (sine_table_rows - 1)};
}

template <class T>
struct sine_estimate {
    T hi;
    T lo;
    T err;  // |hi + lo - |sin x|| <= err
};

// funkcja's estimate, one argument at a time.  FmaRegister void: Dekker's
// products, on every processor; otherwise funkcja's build for FMA
// (fused_product_error).
template <class FmaRegister = void>
[[gnu::always_inline]] inline sine_estimate<double> abs_sine_reduced(
    const reduced_argument<double>& r, const table_values<double>& row)
{
    const double th = r.th;
    const double tl = r.tl;
    const double a_high = row.a_high;
    const double a_low = row.a_low;
    const double b_high = row.b_high;
    const double b_low = row.b_low;

    // sin(a + t) = A cos t + B sin t
    //   = A + B th + B tl - A t^2/2 + B (sin t - t) + A (cos t - 1 + t^2/2)
    // B_h th = p + pe and th^2 = q + qe, both exactly.
    const double p = b_high * th;
    const double q = th * th;
    double pe;
    double qe;
    if constexpr (std::is_void_v<FmaRegister>) {
        // Dekker.
        const split_double<double> th_split = veltkamp_split(th);
        // Splitting B_h here costs less than loading halves of it from the table.
        pe = dekker_product_error(veltkamp_split(b_high), th_split, p);
        qe = ((th_split.high * th_split.high - q) + 2.0 * th_split.high * th_split.low) +
             th_split.low * th_split.low;
    } else {
        pe = fused_product_error<FmaRegister>(b_high, th, p);
        qe = fused_product_error<FmaRegister>(th, th, q);
    }

    // |A_h| >= 2 |p| but in row 0, where A_h = 0: the fast two-sums are exact.
    const double s = a_high + p;
    const double se = (a_high - s) + p;
    // Times -1/2 before or after the product: the same double.
    const double big = a_high * (q * -0.5);
    const double s2 = s + big;
    const double se2 = (s - s2) + big;

    // Each multiply_add rounds once on the fused paths, and twice, in the
    // order written, on the others.
    const double t = th + tl;
    const double z = t * t;
    const double sin_tail =
        t * z * multiply_add<FmaRegister>(z, multiply_add<FmaRegister>(z, sin_7, sin_5), sin_3);
    const double cos_tail = z * z * multiply_add<FmaRegister>(z, cos_6, cos_4);
    // t^2 - q, without tl^2
    const double square_rest = multiply_add<FmaRegister>(2.0 * th, tl, qe);
    double small = multiply_add<FmaRegister>(b_low, th, b_high * tl);
    small = small + (a_low + pe);
    // Times -1/2, exact: the same double fused or not.
    small = multiply_add<FmaRegister>(multiply_add<FmaRegister>(a_high, square_rest, a_low * q),
                                      -0.5, small);
    small = multiply_add<FmaRegister>(a_high, cos_tail, small);
    small = multiply_add<FmaRegister>(b_high, sin_tail, small);
    const double low = (se + se2) + small;

    const double signed_hi = s2 + low;
    const double signed_lo = (s2 - signed_hi) + low;
    // Near a multiple of pi, sin(a + t) may be negative.
    const std::uint64_t sign = to_bits(signed_hi) & 0x8000000000000000u;
    const double hi = from_bits<double>(to_bits(signed_hi) ^ sign);
    const double lo = from_bits<double>(to_bits(signed_lo) ^ sign);
    const double err = multiply_add<FmaRegister>(
        hi, multiply_add<FmaRegister>(z, error_relative_per_z, error_relative),
        r.j * error_per_j);
    return {hi, lo, err};
}

// All ones where err cannot move hi + lo to another double: then hi is
// |sin x| correctly rounded.  lo -+ err are rounded, by at most 2^-106 hi,
// which the bound's relative part leaves room for.  (The two ends are
// positive, so equal bits mean equal values.)
[[gnu::always_inline]] inline std::uint64_t rounding_is_decided(const sine_estimate<double>& e)
{
    return all_ones_if_zero(to_bits(e.hi + (e.lo - e.err)) ^ to_bits(e.hi + (e.lo + e.err)));
}

}  // namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA
