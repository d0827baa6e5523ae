#include "sine_accurate.hpp"

#include "multiword.hpp"
#include "sine_multiword.hpp"

#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>

namespace calkowanie::sine_detail {

namespace {

bool is_finite(double x)
{
    return ((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) != 0x7ff;
}

std::atomic<std::uint64_t> guesses{0};

double magnitude(double x)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63));
}

}  // namespace

// Why 2^-100: the reduction runs on 4 words (256 bits after the point), so
// |x - k pi/2| is known to 9 * 2^-256 (sine_multiword.hpp).  No double comes
// nearer a multiple of pi/2 than 6381956970095103 * 2^797 does, about 2^-60.9
// (a published search over every exponent; tests/gen_sine_cases.py finds it
// again with continued fractions), so that is a relative error under 2^-191.
// Rounding it to rh and the rest to rl adds at most half an ulp of rl,
// |rl| 2^-53 <= |rh| 2^-106.  Together under 2^-105.  Even a distance of
// 2^-140 would keep 2^-100.  (tests/sine_bounds_proof.py recomputes the
// distance and this bound from `words` below.)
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
