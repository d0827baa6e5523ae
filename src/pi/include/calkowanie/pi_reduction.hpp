// The exact reduction by pi, held once for the sine's accurate path
// (x - k pi/2) and the exact values' angles (x / pi modulo 1): x 2/pi modulo
// 4 from the words of 2/pi (calkowanie/pi_bits.hpp), in the multi-word fixed
// point of calkowanie/multiword.hpp.
#pragma once

#include "calkowanie/multiword.hpp"
#include "calkowanie/pi_bits.hpp"

#include <cstddef>
#include <cstdint>

namespace calkowanie::pi_bits {

// x 2/pi mod 4 for finite |x|, cut to N words after the point: word 0 holds
// floor(x 2/pi) mod 4 (of |x|: the sign is the caller's), words 1 to N the
// fraction.  At most 1 + 2^-9 ulp below the exact value.
//
// x = m 2^e with an integer m < 2^53.  The bits b_j of 2/pi (b_j worth 2^-j)
// give x 2/pi = sum m b_j 2^(e - j), and each term with j < e - 1 is a
// multiple of 4, which changes neither k mod 4 nor the fraction.  So only the
// window of bits from j = e - 1 on is needed: with W = those bits read as
// 0.b_(e-1) b_e ..., x 2/pi = 4 m W (mod 4).  The product m W is computed
// exactly on N + 1 words of W; the bits of 2/pi beyond them are worth less
// than m 2^-64(N+1) < 2^(53 - 64(N+1)) in m W, so 2^-9 ulp in 4 m W, and the
// cut to N words costs under 1 ulp more.
template <std::size_t N>
constexpr multiword::fixed<N> two_over_pi_times(double x)
{
    // The largest double's window starts at bit 970 and spans N + 1 words,
    // plus a word for the shift.
    static_assert(N >= 2 && (970 + 64 * (N + 1)) / 64 + 1 < two_over_pi_words.size());
    const auto bits = __builtin_bit_cast(std::uint64_t, x);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
    }
    const int e = (biased == 0 ? 1 : biased) - 1075;
    const int start = e - 1;

    // m W on words 1 to N + 1 after the point (the integer part is dropped),
    // from the last word up, and 4 (m W mod 1) from them as they come: word i
    // of the result is product word i shifted left by two, with the top two
    // bits of word i + 1.  Its integer part is the top two bits of word 1.
    // The product's words pass from one step to the next in variables, not
    // through an array: each word is used once, as it comes, and unrolled
    // they stay in registers.
    multiword::fixed<N> result;
    std::uint64_t carry = 0;
    std::uint64_t below = 0;  // product word i + 2
#pragma GCC unroll 16
    for (std::size_t step = 0; step <= N; ++step) {
        const std::size_t i = N - step;
        const auto term = multiword::multiply(m, two_over_pi_bits(start + 64 * static_cast<int>(i)));
        const std::uint64_t word = term.low + carry;  // product word i + 1
        carry = term.high + (word < carry ? 1 : 0);
        if (i + 1 <= N) {
            result.w[i + 1] = (word << 2) | (below >> 62);
        }
        below = word;
    }
    result.w[0] = below >> 62;
    return result;
}

}  // namespace calkowanie::pi_bits
