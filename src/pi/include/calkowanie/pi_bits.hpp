// pi, held once: the words of 2/pi and of pi/2 and the pairs nearest pi and
// 1/pi (pi_bits.inc, written by tools/pi_constants.py from mpmath's pi, and
// checked against it by the test pi_constants_current).  Every other form of
// pi the program uses is sliced from these here at compile time, or written
// from the same words by the same script (the sine's table, sine_table.inc).
#pragma once

#include "calkowanie/multiword.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace calkowanie::pi_bits {

#include "calkowanie/pi_bits.inc"

// The 64 bits of 2/pi from bit `position` after the point on (position 1 is
// worth 2^-1); the bits at position 0 and before are zeros.
constexpr std::uint64_t two_over_pi_bits(int position)
{
    const int index = position - 1;
    if (index <= -64) {
        return 0;
    }
    if (index < 0) {
        return two_over_pi_words[0] >> -index;
    }
    const auto word = static_cast<std::size_t>(index / 64);
    const int shift = index % 64;
    if (shift == 0) {
        return two_over_pi_words[word];
    }
    return (two_over_pi_words[word] << shift) | (two_over_pi_words[word + 1] >> (64 - shift));
}

// pi/2 as a pair: pi's pair halved, exactly.
inline constexpr double half_pi_hi = pi_hi / 2;
inline constexpr double half_pi_lo = pi_lo / 2;

// The pairs' high parts agree with the words (the low parts are the script's,
// checked with it against mpmath): each is its first word rounded, with the
// bits after it as sticky bits, never all zero in pi's.  pi = 4 (pi/4), and
// pi/4 = 0.1100100..., whose first word is 1 and then pi/2's fraction
// shifted down one place; 1/pi is 2/pi halved.
static_assert(pi_hi == multiword::round_to_double(
                           (std::uint64_t{1} << 63) | (half_pi_fraction_words[0] >> 1), true, 2 - 64));
static_assert(inverse_pi_hi == multiword::round_to_double(two_over_pi_words[0], true, -1 - 64));

}  // namespace calkowanie::pi_bits
