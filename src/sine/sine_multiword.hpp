// The accurate sine in N-word fixed point (calkowanie/multiword.hpp): the
// reduction of any double by pi/2 and |sin| of the reduced argument, each
// with an error bound in units of 2^-64N (ulp below).  Templates, so that the tests can run
// the same code at low precision and watch the rounding test refuse.  The
// bounds below are worked out again, from the constants here, by
// tools/sine_bounds_proof.py.
#pragma once

#include "calkowanie/multiword.hpp"
#include "calkowanie/pi_bits.hpp"
#include "calkowanie/pi_reduction.hpp"
#include "calkowanie/sine.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace calkowanie::sine_detail {

// The largest precision the tables below hold: pi/2 has 16 words after the
// point, and 2/pi must reach bit 970 + 64 (N + 1) plus a word for the shift.
inline constexpr std::size_t max_words = 15;
static_assert(pi_bits::half_pi_fraction_words.size() >= max_words);
static_assert((970 + 64 * (max_words + 1)) / 64 + 1 < pi_bits::two_over_pi_words.size());

template <std::size_t N>
constexpr multiword::fixed<N> half_pi()
{
    multiword::fixed<N> value;
    value.w[0] = 1;
    for (std::size_t i = 1; i <= N; ++i) {
        value.w[i] = pi_bits::half_pi_fraction_words[i - 1];
    }
    return value;
}

// (x - k pi/2) / (pi/2) for the k nearest x / (pi/2), for finite x >= 2^-1
// in size: the fraction f, |f| <= 1/2, as a magnitude and a sign.
template <std::size_t N>
struct half_pi_fraction {
    multiword::fixed<N> magnitude;  // |f|, at most 1 + 2^-9 ulp off
    bool negative = false;          // f < 0
    int quadrant = 0;               // k mod 4
};

template <std::size_t N>
constexpr half_pi_fraction<N> reduce_to_half_pi_fraction(double x)
{
    half_pi_fraction<N> reduced;
    reduced.magnitude = pi_bits::two_over_pi_times<N>(x);
    reduced.quadrant = static_cast<int>(reduced.magnitude.w[0]);
    reduced.magnitude.w[0] = 0;
    if ((reduced.magnitude.w[1] >> 63) != 0) {
        // Past one half: the nearest k is the next one, and x is below it.
        reduced.quadrant = (reduced.quadrant + 1) & 3;
        reduced.negative = true;
        multiword::fixed<N> one;
        one.w[0] = 1;
        reduced.magnitude = multiword::subtract(one, reduced.magnitude);
    }
    if ((__builtin_bit_cast(std::uint64_t, x) >> 63) != 0) {
        reduced.quadrant = (4 - reduced.quadrant) & 3;
        reduced.negative = !reduced.negative;
    }
    return reduced;
}

// Not reduced_argument: sine_kernel.hpp has a template of that name in this
// namespace, and two templates of one name would break the one-definition
// rule in a program that includes both headers in different files.
template <std::size_t N>
struct half_pi_reduction {
    multiword::fixed<N> magnitude;  // |x - k pi/2|, at most N + 5 ulp off
    bool negative = false;          // x - k pi/2 < 0
    int quadrant = 0;               // k mod 4
};

// x - k pi/2 for the k nearest x / (pi/2), for finite x >= 2^-1 in size (so
// that a few words after the point hold it to full relative precision).
//
// Error of the result: the fraction is at most 1 + 2^-9 ulp off (1.6 ulp
// once times pi/2); pi/2 cut to N words costs at most 1/2 ulp more (times a
// fraction of at most 1/2); the product N + 2 ulp.  Together under N + 5 ulp.
template <std::size_t N>
constexpr half_pi_reduction<N> reduce_half_pi(double x)
{
    const half_pi_fraction<N> fraction = reduce_to_half_pi_fraction<N>(x);
    half_pi_reduction<N> reduced;
    reduced.magnitude = multiword::multiply(fraction.magnitude, half_pi<N>());
    reduced.negative = fraction.negative;
    reduced.quadrant = fraction.quadrant;
    return reduced;
}

// How many Taylor terms, n = 0, 1, ..., keep the first one left out below
// 2^-64N / 4 for arguments up to 0.79 (> pi/4 plus the reduction's error):
// the series alternate with falling terms, so the first term left out
// bounds what is left out.
constexpr std::size_t taylor_length(std::size_t words)
{
    double limit = 0.25;
    for (std::size_t i = 0; i < 64 * words; ++i) {
        limit /= 2;
    }
    double term = 1.0;  // 0.8^n / n!, a little above 0.79^n / n!
    std::size_t n = 0;
    while (term >= limit) {
        ++n;
        term *= 0.8 / static_cast<double>(n);
    }
    return n + 1;
}

// 1/n! for n below taylor_length(N), each at most 2 ulp low: 1/n! comes from
// 1/(n-1)! by one division (1 ulp), which also divides the error carried in.
template <std::size_t N>
constexpr auto make_inverse_factorials()
{
    std::array<multiword::fixed<N>, taylor_length(N)> c{};
    c[0].w[0] = 1;
    for (std::size_t n = 1; n < c.size(); ++n) {
        c[n] = multiword::divide(c[n - 1], static_cast<std::uint32_t>(n));
    }
    return c;
}

template <std::size_t N>
inline constexpr auto inverse_factorials = make_inverse_factorials<N>();

// sin r (odd = true) or cos r of 0 <= r <= 0.79 by Horner's rule in r^2,
// from the highest term down: p = c_n - r^2 p stays in [0, 1], since each
// term is far above r^2 times the next.
//
// Error: each step adds the coefficient's 2 ulp and the product's N + 2 ulp
// and shrinks what came in by r^2 <= 0.63, so p is at most
// (N + 4 + (N + 2)) / 0.37 ulp off (the last N + 2: r^2 is itself a
// truncated product, and p <= 1), under 5.5 N + 17 ulp; for the sine the
// product with r adds N + 2 more and scales the rest by 0.79: under
// 5.4 N + 16 ulp.  The series left out adds 1/4 ulp.
template <std::size_t N>
constexpr multiword::fixed<N> sine_or_cosine(const multiword::fixed<N>& r, bool odd)
{
    const auto& c = inverse_factorials<N>;
    const auto r2 = multiword::multiply(r, r);
    std::size_t n = c.size() - 1;
    if ((n % 2 == 1) != odd) {
        --n;
    }
    multiword::fixed<N> p = c[n];
    while (n >= 2) {
        n -= 2;
        p = multiword::subtract(c[n], multiword::multiply(r2, p));
    }
    return odd ? multiword::multiply(r, p) : p;
}

// All errors of one evaluation together, in ulp: the reduced argument's
// N + 5 ulp pass to sin and cos unchanged (their slopes are at most 1); the
// series add under 5.5 N + 17.25.  For N <= 15 that is under 123:
// error_bound_ulps (sine_bounds.inc, from tools/sine_bounds_proof.py).
#include "sine_bounds.inc"

// |sin x| correctly rounded, for 2^-26 <= |x| finite, if N words are enough
// to decide it: true and the result in `result`; false if the value lies
// within its error bound of a rounding boundary (a midpoint between two
// doubles), so that only more words can tell; `result` is then the double
// nearest the value, the best guess.
template <std::size_t N>
constexpr bool try_abs_sine(double x, double& result)
{
    // Below 0.78 (< pi/4) the argument is its own reduction, and is exact in
    // N >= 2 words, since its last bit is worth at least 2^-78.
    const double size = x < 0 ? -x : x;
    multiword::fixed<N> value;
    if (size < 0.78) {
        value = sine_or_cosine(multiword::from_double<N>(size), true);
    } else {
        const auto reduced = reduce_half_pi<N>(x);
        // |sin(k pi/2 + r)| is |sin r| for even k and |cos r| for odd k.
        value = sine_or_cosine(reduced.magnitude, reduced.quadrant % 2 == 0);
    }
    // The value is at least about 2^-62 (the double closest to a multiple of
    // pi/2 is 2^-61 away from it), far above the error bound, so the
    // subtraction below cannot wrap.
    const double low = multiword::nearest_double(multiword::subtract_ulps(value, error_bound_ulps));
    const double high = multiword::nearest_double(multiword::add_ulps(value, error_bound_ulps));
    if (low == high) {
        result = low;
        return true;
    }
    result = multiword::nearest_double(value);
    return false;
}

// Ziv's strategy: try_abs_sine at each precision in turn, until one decides.
// Where none does, the rounding is left undecided loudly: sine_undecided
// naming x, never the nearest double to a value that cannot tell.
template <std::size_t... Words>
double abs_sine_ziv(double x)
{
    double result = 0.0;
    if ((try_abs_sine<Words>(x, result) || ...)) {
        return result;
    }
    throw sine_undecided(x);
}

}  // namespace calkowanie::sine_detail
