// funkcja: |sin x| correctly rounded (Ziv's strategy).  The fast path of
// sine_kernel.hpp decides almost every argument; the rest, and the
// reduction of huge arguments, go to the slow exact half (sine_accurate.hpp).
//
// Two builds of the same steps, chosen once at run time: one takes its exact
// products by Dekker's split and every multiply-add in two roundings, as
// every x86-64 processor can; the other, for processors with FMA, takes each
// exact product in one fused multiply-subtract (the same double) and fuses
// the multiply-adds sine_kernel.hpp marks.  Their estimates may differ in
// the last bits, each within the error bound, and their results never do.
#include "calkowanie/sine.hpp"
#include "sine_accurate.hpp"
#include "sine_internal.hpp"
#include "sine_kernel.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace calkowanie {

namespace sine_detail {

namespace {

template <class FmaRegister>
[[gnu::always_inline]] inline fast_path_estimate fast_path(double x)
{
    const double ax = std::fabs(x);
    if (!(ax >= fast_path_low && ax < fast_path_high)) {
        return {false, 0.0, 0.0, 0.0};
    }
    const reduced_argument<double> r = reduce_pi_512<false, FmaRegister>(ax, 0.0);
    const sine_estimate<double> e =
        abs_sine_reduced<double, FmaRegister>(r, load_rows<double>(r.row));
    return {true, e.hi, e.lo, e.err};
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__((target("avx2,fma"))) fast_path_estimate fused_fast_path(double x)
{
    return fast_path<double>(x);
}
#endif

// FmaRegister void: Dekker's products; double: fused ones.
template <class FmaRegister>
[[gnu::always_inline]] inline double abs_sine_one(double x)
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
        const int quadrant = std::is_void_v<FmaRegister> ? reduce_half_pi_large(ax, rh, rl)
                                                         : reduce_half_pi_large_fused(ax, rh, rl);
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
    const sine_estimate<double> e =
        abs_sine_reduced<double, FmaRegister>(r, load_rows<double>(r.row));
    if (rounding_is_decided(e)) {
        return e.hi;
    }
    return abs_sine_accurate(ax);
}

double abs_sine_dekker(double x)
{
    return abs_sine_one<void>(x);
}

using scalar_function = double (*)(double);

// Elsewhere than on x86-64, Dekker's products only.
#if defined(__x86_64__) || defined(_M_X64)
__attribute__((target("avx2,fma"))) double abs_sine_fused(double x)
{
    return abs_sine_one<double>(x);
}

scalar_function function_for(scalar_products products)
{
    return products == scalar_products::fused ? abs_sine_fused : abs_sine_dekker;
}
#else
scalar_function function_for(scalar_products)
{
    return abs_sine_dekker;
}
#endif

}  // namespace

bool scalar_products_available(scalar_products products)
{
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    return products == scalar_products::dekker ||
           (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
#else
    return products == scalar_products::dekker;
#endif
}

double funkcja_with(scalar_products products, double x)
{
    return function_for(products)(x);
}

fast_path_estimate abs_sine_fast_path(double x, scalar_products products)
{
#if defined(__x86_64__) || defined(_M_X64)
    if (products == scalar_products::fused) {
        return fused_fast_path(x);
    }
#else
    (void)products;
#endif
    return fast_path<void>(x);
}

}  // namespace sine_detail

double funkcja(double x)
{
    using namespace sine_detail;
    static const scalar_function chosen =
        function_for(scalar_products_available(scalar_products::fused) ? scalar_products::fused
                                                                       : scalar_products::dekker);
    return chosen(x);
}

}  // namespace calkowanie
