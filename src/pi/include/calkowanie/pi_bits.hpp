// pi, held once: the words of 2/pi and of pi/2 and the pairs nearest pi and
// 1/pi (pi_bits.inc, written by tools/pi_constants.py from mpmath's pi, and
// checked against it by the test pi_constants_current).  Every other form of
// pi the program uses is sliced from these here at compile time, or written
// from the same words by the same script (the sine's table, sine_table.inc).
#pragma once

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

namespace detail {

// The bits of the double nearest 0.w0 w1 ... 2^exponent, read off the words
// (w0's leading bit set), rounded to nearest with the rest as sticky bits.
template <std::size_t N>
constexpr std::uint64_t nearest_double_bits(const std::array<std::uint64_t, N>& words,
                                            int exponent)
{
    std::uint64_t mantissa = words[0] >> 11;
    const bool round = ((words[0] >> 10) & 1) != 0;
    bool sticky = (words[0] & 0x3ff) != 0;
    for (std::size_t i = 1; i < N; ++i) {
        sticky = sticky || words[i] != 0;
    }
    if (round && (sticky || (mantissa & 1) != 0)) {
        ++mantissa;
    }
    // mantissa is 2^52 ... 2^53 - 1 here (no word of pi rounds up to 2^53):
    // the value is mantissa 2^(exponent - 53), whose leading bit is 2^(exponent - 1).
    return (static_cast<std::uint64_t>(exponent - 1 + 1023) << 52) |
           (mantissa & ((std::uint64_t{1} << 52) - 1));
}

// pi/4 = 0.110010010000111111... and pi/2 = 1 + F: pi/4's words are 1, F
// shifted down one place.
constexpr std::array<std::uint64_t, half_pi_fraction_words.size()> quarter_pi_words()
{
    std::array<std::uint64_t, half_pi_fraction_words.size()> words{};
    std::uint64_t carried = 1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = (carried << 63) | (half_pi_fraction_words[i] >> 1);
        carried = half_pi_fraction_words[i] & 1;
    }
    return words;
}

}  // namespace detail

// The pairs' high parts agree with the words (the low parts are the script's,
// checked with it against mpmath).  The builtin rather than std::bit_cast,
// which Emscripten 3.1.6's library lacks.
static_assert(__builtin_bit_cast(std::uint64_t, pi_hi) ==
              detail::nearest_double_bits(detail::quarter_pi_words(), 2));
// 1/pi: the double nearest 2/pi, halved (one less in the exponent field).
static_assert(__builtin_bit_cast(std::uint64_t, inverse_pi_hi) ==
              detail::nearest_double_bits(two_over_pi_words, 0) - (std::uint64_t{1} << 52));

}  // namespace calkowanie::pi_bits
