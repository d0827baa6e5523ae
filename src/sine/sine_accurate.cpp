#define CALKOWANIE_SINE_ISA baseline

#include "sine_accurate.hpp"

#include "calkowanie/messages.hpp"
#include "calkowanie/multiword.hpp"
#include "calkowanie/pi_bits.hpp"
#include "calkowanie/pi_reduction.hpp"
#include "sine_kernel.hpp"
#include "sine_multiword.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace calkowanie {

namespace {

std::string hexadecimal(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

}  // namespace

sine_undecided::sine_undecided(double x)
    : std::runtime_error(messages::sine_undecided(hexadecimal(x))), x_(x)
{
}

}  // namespace calkowanie

namespace calkowanie::sine_detail {

namespace {

bool is_finite(double x)
{
    return ((__builtin_bit_cast(std::uint64_t, x) >> 52) & 0x7ff) != 0x7ff;
}

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

double magnitude(double x)
{
    return __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, x) & ~sign_bit);
}

// pi/2 = half_pi_high + half_pi_low to within 2^-108.
constexpr double half_pi_high = pi_bits::half_pi_hi;
constexpr double half_pi_low = pi_bits::half_pi_lo;

}  // namespace

// Why 2^-100.  x 2/pi = k + f, |f| <= 1/2, is found exactly but for the
// words of 2/pi left out (two_over_pi_times): 4 words after the point, at
// most 1 + 2^-9 units of 2^-256 below.  Where f is negative, |f| = 1 - F for
// the fraction F read off, and the bits of F flipped are 1 - F - 2^-256: one
// unit more.  No double comes nearer a multiple of pi/2 than 6381956970095103
// * 2^797 does, about 2^-60.9 (a published search over every exponent;
// tools/gen_sine_cases.py finds it again with continued fractions), so
// |f| > 2^-61.6, the first word after the point is never zero (so neither
// is f1 below, whose leading zeros shift the words), and the units cost
// under 2^-193 |f|.
//
// f is then read as fh + fl: the 64 bits from its leading one on, and the 64
// after them, split into 53 + 11 and 53 bits; both are whole numbers below
// 2^53 times powers of two, so exact, with |fl| < ulp(fh).  What is left out
// is below 2^-42 of the leading 64 bits' unit, so under 2^-105 |f|.
//
// r = f pi/2 ~ (fh + fl)(half_pi_high + half_pi_low): fh half_pi_high exactly
// as p + pe, fh half_pi_low and fl half_pi_high rounded, fl half_pi_low
// (under 2^-106 |r|) left out.  Each rounding is half an ulp of a term at
// most 2^-52 |r|, and pi/2's own cut is under 2^-108; with the parts of f
// above, under 2^-102.5 |r|.  rh + rl = p + lo by an exact two-sum
// (|p| >= |lo|), so |rl| <= ulp(rh) / 2.  (tools/sine_bounds_proof.py works
// these out again from the constants here.)
//
// No branch depends on the fraction's bits or on the signs: on random
// arguments a branch on either would be mispredicted every other call.
int reduce_half_pi_large(double x, double& rh, double& rl)
{
    if (!is_finite(x)) {
        rh = std::numeric_limits<double>::quiet_NaN();
        rl = rh;
        return 0;
    }
    if (magnitude(x) < 0.78) {
        // Already below pi/4: k = 0 and nothing to subtract.
        rh = x;
        rl = 0.0;
        return 0;
    }
    constexpr std::size_t words = 4;
    const multiword::fixed<words> fraction = pi_bits::two_over_pi_times<words>(x);
    // All ones past one half, where the nearest k is the next one and x lies
    // below it.
    const std::uint64_t past_half = 0 - (fraction.w[1] >> 63);
    const std::uint64_t f1 = fraction.w[1] ^ past_half;
    const std::uint64_t f2 = fraction.w[2] ^ past_half;
    const std::uint64_t f3 = fraction.w[3] ^ past_half;
    const int shift = std::countl_zero(f1);
    std::uint64_t top = f1;
    std::uint64_t next = f2;
    if (shift != 0) {
        top = (top << shift) | (f2 >> (64 - shift));
        next = (next << shift) | (f3 >> (64 - shift));
    }
    // |f| = (top + next 2^-64 + less than 2^-64) 2^-(64 + shift), top >= 2^63.
    // proof: begin reduce_half_pi_large
    // exact: large.read_off
    const double fh = static_cast<double>(top >> 11) * multiword::power_of_two(11 - 64 - shift);
    const std::uint64_t low_bits = ((top & 0x7ff) << 42) | (next >> 22);
    // exact: large.read_off
    const double fl = static_cast<double>(low_bits) * multiword::power_of_two(-42 - 64 - shift);

    const double p = fh * half_pi_high;  // exact: large.two_product
    // Exact: the exponents of fh and pi/2 add up to -62 at least.
    const double pe = exact_product_error<void>(fh, half_pi_high, p);  // exact: large.two_product
    const double lo = pe + (fh * half_pi_low + fl * half_pi_high);  // budget: large.lo
    const double head = p + lo;          // exact: large.two_sum
    const double tail = (p - head) + lo; // exact: large.two_sum
    // proof: end reduce_half_pi_large

    // Of |x|; for x < 0, k and r change sign.
    const std::uint64_t quadrant = (fraction.w[0] + (past_half & 1)) & 3;
    const std::uint64_t x_sign = __builtin_bit_cast(std::uint64_t, x) & sign_bit;
    const std::uint64_t r_sign = (past_half & sign_bit) ^ x_sign;
    rh = __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, head) ^ r_sign);
    rl = __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, tail) ^ r_sign);
    // 4 - k, or k again, mod 4
    const std::uint64_t negate = 0 - (x_sign >> 63);
    return static_cast<int>(((quadrant ^ negate) - negate) & 3);
}

double abs_sine_accurate(double x)
{
    if (!is_finite(x)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double size = magnitude(x);
    // For |x| < 2^-26, |sin x| = |x| (1 - d) with 0 < d < x^2 / 6 < 2^-54.5,
    // less than the half-ulp gap below |x| even at a power of two (2^-54 of
    // |x|), and never a tie: it rounds to |x| (zero and subnormals included).
    if (size < 0x1p-26) {
        return size;
    }
    // Ziv's strategy, and why its first step decides every |x| <= pi.  The
    // published search for the worst cases of sin in double precision from 0
    // to pi (V. Lefevre's testlibm data, update of 2020-11-27, as listed in
    // the CORE-MATH project's sin.wc) found no x whose sin x has more than 59
    // identical bits after the round bit, so there |sin x| lies at least
    // 2^-61 ulp, more than 2^-114 |sin x|, from every midpoint.  For
    // 2^-26 <= |x| <= pi, |sin x| > 2^-53 (its least, at the double nearest
    // pi, is 2^-52.9), and six words are within 128 units of 2^-384, under
    // 2^-324 |sin x|: far inside that distance, so the rounding test decides
    // (tools/sine_bounds_proof.py checks these figures from the constants).
    // Beyond pi no search of the whole range has been published (CORE-MATH's
    // covers 0 < x < 2048 and 2^1023 < x < 2^1024); there the larger steps
    // take twelve and fifteen words, error 2^-953, and a double whose |sin x|
    // still came that close to a midpoint would throw sine_undecided rather
    // than be guessed.
    return abs_sine_ziv<6, 12, max_words>(x);
}

}  // namespace calkowanie::sine_detail
