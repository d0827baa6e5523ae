// funkcja's steps for one argument (Ziv's strategy): the fast path of
// sine_kernel.hpp decides almost every argument; the rest, and the
// reduction of huge arguments, go to the slow exact half (sine_accurate.hpp).
//
// Written once for funkcja's two builds (sine_paths.hpp): FmaRegister void
// takes the exact products by Dekker's split and every multiply-add in two
// roundings, as every processor can (sine.cpp); the build for processors
// with FMA (sine_fused.cpp) takes each exact product in one fused
// multiply-subtract (the same double) and fuses the multiply-adds
// sine_kernel.hpp marks.  Their estimates may differ in the last bits, each
// within the error bound, and their results never do.
#pragma once

#include "sine_accurate.hpp"
#include "sine_internal.hpp"
#include "sine_lean_kernel.hpp"
#include "sine_paths.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA {

template <class FmaRegister>
double abs_sine_one(double x)
{
    const double ax = std::fabs(x);
    if (ax < fast_path_low) {
        // sin x = x - x^3/6 + ..., and below 2^-26 x^3/6 is under 2^-54 |x|,
        // less than half the gap to the next double toward zero (at least
        // 2^-54 |x|, even when |x| is a power of two): |sin x| rounds to |x|.
        return ax;
    }
    reduced_argument<double> r;
    if (ax < fast_path_high) {
        r = reduce_pi_512<false, FmaRegister>(ax, 0.0);
    } else if (ax <= std::numeric_limits<double>::max()) {
        // |x| = k pi/2 + r: |sin x| = |sin r| for k even, |sin(pi/2 + r)| for
        // k odd, and |r| will do as well as r.  The sign goes by its bit: a
        // branch on it would be mispredicted every other call on random
        // arguments.
        double rh = 0.0;
        double rl = 0.0;
        const int quadrant = reduce_half_pi_large(ax, rh, rl);
        const std::uint64_t sign = __builtin_bit_cast(std::uint64_t, rh) & (std::uint64_t{1} << 63);
        rh = __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, rh) ^ sign);
        rl = __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, rl) ^ sign);
        r = reduce_pi_512<true, FmaRegister>(rh, rl);
        if ((quadrant & 1) != 0) {
            r.row = (r.row + sine_table_rows / 2) % sine_table_rows;
        }
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const sine_estimate<double> e = abs_sine_reduced<FmaRegister>(r, load_rows<double>(r.row));
    if (rounding_is_decided(e)) {
        return e.hi;
    }
    return abs_sine_accurate(x);
}

// funkcja's estimate before its rounding test.
template <class FmaRegister>
fast_path_estimate fast_path(double x)
{
    const double ax = std::fabs(x);
    if (!(ax >= fast_path_low && ax < fast_path_high)) {
        return {false, 0.0, 0.0, 0.0};
    }
    const reduced_argument<double> r = reduce_pi_512<false, FmaRegister>(ax, 0.0);
    const sine_estimate<double> e = abs_sine_reduced<FmaRegister>(r, load_rows<double>(r.row));
    return {true, e.hi, e.lo, e.err};
}

// The block's shorter estimate for one argument, the sign made positive.
template <class FmaRegister>
fast_path_estimate lean_path(double x)
{
    const double ax = x < 0.0 ? -x : x;
    if (!(ax < fast_path_high)) {
        return {false, 0.0, 0.0, 0.0};
    }
    const reduced_argument<double> r = reduce_pi_512<false, FmaRegister>(ax, 0.0);
    const sine_estimate<double> e =
        abs_sine_lean<double, FmaRegister>(r, load_rows<double>(r.row));
    // Negating both is exact, and turns the test's ends about.
    return e.hi + e.lo < 0.0 ? fast_path_estimate{true, -e.hi, -e.lo, e.err}
                             : fast_path_estimate{true, e.hi, e.lo, e.err};
}

// The units' count's short estimates for one argument and its turns by
// theta, as the count makes them (short_sine_turns in sine_internal.hpp).
template <class FmaRegister>
void short_turns(double x, double theta, double* out)
{
    const sine_cosine<double> turn = short_sine_cosine_estimate<double, void>(theta);
    sine_cosine<double> sc = short_sine_cosine_estimate<double, FmaRegister>(x);
    out[short_turn_count] = std::fabs(sc.cosine);
    for (std::size_t k = 0; k < short_turn_count; ++k) {
        out[k] = std::fabs(sc.sine);
        sc = turned<double, FmaRegister>(sc, turn.cosine, turn.sine, -turn.sine);
    }
}

template <class FmaRegister>
scalar_path scalar_path_for()
{
    return {abs_sine_one<FmaRegister>, fast_path<FmaRegister>, lean_path<FmaRegister>,
            short_turns<FmaRegister>};
}

}  // namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA
