#define CALKOWANIE_SINE_ISA baseline

#include "sine_accurate.hpp"

#include "multiword.hpp"
#include "sine_kernel.hpp"
#include "sine_multiword.hpp"

#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>

namespace calkowanie::sine_detail {

namespace {

bool is_finite(double x)
{
    return ((__builtin_bit_cast(std::uint64_t, x) >> 52) & 0x7ff) != 0x7ff;
}

std::atomic<std::uint64_t> guesses{0};

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

double magnitude(double x)
{
    return __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, x) & ~sign_bit);
}

// x - k pi/2 on four words throughout, rounded to two doubles: 9 units of
// 2^-256 off (reduce_half_pi), then rl's rounding, 2^-106 |r|.
int reduce_half_pi_in_words(double x, double& rh, double& rl)
{
    constexpr std::size_t words = 4;
    const auto reduced = reduce_half_pi<words>(x);
    const double head = multiword::nearest_double(reduced.magnitude);
    const auto head_fixed = multiword::from_double<words>(head);
    double tail = 0.0;
    if (multiword::less(head_fixed, reduced.magnitude)) {
        tail = multiword::nearest_double(multiword::subtract(reduced.magnitude, head_fixed));
    } else {
        tail = -multiword::nearest_double(multiword::subtract(head_fixed, reduced.magnitude));
    }
    rh = reduced.negative ? -head : head;
    rl = reduced.negative ? -tail : tail;
    return reduced.quadrant;
}

// pi/2 = half_pi_high + half_pi_low to within 2^-108.
constexpr double half_pi_high = 0x1.921fb54442d18p+0;
constexpr double half_pi_low = 0x1.1a62633145c07p-54;

// 2^k for -1022 <= k <= 1023, from its bits.
double power_of_two(int k)
{
    return __builtin_bit_cast(double, static_cast<std::uint64_t>(k + 1023) << 52);
}

}  // namespace

// Why 2^-100.  x 2/pi = k + f, |f| <= 1/2, is found exactly but for the
// words of 2/pi left out (two_over_pi_times): 4 words after the point, at
// most 1 + 2^-9 units of 2^-256 below.  Where f is negative, |f| = 1 - F for
// the fraction F read off, and the bits of F flipped are 1 - F - 2^-256: one
// unit more.  No double comes nearer a multiple of pi/2 than 6381956970095103
// * 2^797 does, about 2^-60.9 (a published search over every exponent;
// tests/gen_sine_cases.py finds it again with continued fractions), so
// |f| > 2^-61.6, the first word after the point is never zero, and the
// units cost under 2^-193 |f|.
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
// (|p| >= |lo|), so |rl| <= ulp(rh) / 2.  (tests/sine_bounds_proof.py works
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
    const multiword::fixed<words> fraction = two_over_pi_times<words>(x);
    // All ones past one half, where the nearest k is the next one and x lies
    // below it.
    const std::uint64_t past_half = 0 - (fraction.w[1] >> 63);
    const std::uint64_t f1 = fraction.w[1] ^ past_half;
    const std::uint64_t f2 = fraction.w[2] ^ past_half;
    const std::uint64_t f3 = fraction.w[3] ^ past_half;
    if (f1 == 0) {
        // Not reached by any double (|f| > 2^-61.6); the exact product by
        // pi/2 would still be right.
        return reduce_half_pi_in_words(x, rh, rl);
    }
    const int shift = std::countl_zero(f1);
    std::uint64_t top = f1;
    std::uint64_t next = f2;
    if (shift != 0) {
        top = (top << shift) | (f2 >> (64 - shift));
        next = (next << shift) | (f3 >> (64 - shift));
    }
    // |f| = (top + next 2^-64 + less than 2^-64) 2^-(64 + shift), top >= 2^63.
    const double fh = static_cast<double>(top >> 11) * power_of_two(11 - 64 - shift);
    const std::uint64_t low_bits = ((top & 0x7ff) << 42) | (next >> 22);
    const double fl = static_cast<double>(low_bits) * power_of_two(-42 - 64 - shift);

    const double p = fh * half_pi_high;
    // Exact: the exponents of fh and pi/2 add up to -62 at least.
    const double pe = exact_product_error<void>(fh, half_pi_high, p);
    const double lo = pe + (fh * half_pi_low + fl * half_pi_high);
    const double head = p + lo;
    const double tail = (p - head) + lo;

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
    // Ziv's strategy: six words (error about 2^-377, against results of at
    // least 2^-62) decide every case anyone knows of, whose |sin x| comes no
    // nearer a midpoint than about 2^-120 of its size; the larger precisions
    // are there so that a closer case would cost time, not a wrong answer.
    double result = 0.0;
    if (try_abs_sine<6>(x, result) || try_abs_sine<12>(x, result) || try_abs_sine<max_words>(x, result)) {
        return result;
    }
    // Not reached for any known double: |sin x| would have to lie within
    // 2^-800 of a midpoint.  The double nearest the 15-word value it is, and
    // the count that the tests hold at zero says so.
    guesses.fetch_add(1, std::memory_order_relaxed);
    return result;
}

std::uint64_t accurate_path_guesses()
{
    return guesses.load(std::memory_order_relaxed);
}

}  // namespace calkowanie::sine_detail
