// The program's one multi-word arithmetic: the 64 x 64-bit product, the
// carries of 64-bit words and the rounding of words to a double, and on them
// fixed<N>, unsigned fixed-point numbers of a few words, for the sine's
// accurate path and the exact values' angles.  The answers' big_integer
// (src/answers) keeps its words in a vector, least significant first, since
// its size is the typed digits' and known only at run time; its word
// operations and its rounding are the ones here.
//
// fixed<N> holds w[0] + w[1] 2^-64 + ... + w[N] 2^-64N: one word before the
// point and N after.  Every operation is integer arithmetic, so its result is
// the same on every compiler and machine; the ones that cannot be exact
// truncate (round toward zero) and say by how much in units of the last
// place, ulp = 2^-64N, so that the caller can bound the total error.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// GCC and Clang (the only compilers the build takes) have a 128-bit integer
// on every processor the program is built for: x86-64, 64-bit ARM and
// WebAssembly.
#if !defined(__SIZEOF_INT128__)
#error "the multi-word arithmetic needs the compiler's 128-bit integer (unsigned __int128)"
#endif

namespace calkowanie::multiword {

struct u128 {
    std::uint64_t high;
    std::uint64_t low;
};

// a * b exactly.
constexpr u128 multiply(std::uint64_t a, std::uint64_t b)
{
    __extension__ using uint128 = unsigned __int128;
    const uint128 product = static_cast<uint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// a * b + c + d exactly: at most (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
constexpr u128 multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                            std::uint64_t d = 0)
{
    __extension__ using uint128 = unsigned __int128;
    const uint128 sum = static_cast<uint128>(a) * b + c + d;
    return {static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum)};
}

// a + b + carry, for a carry of 0 or 1: the low word, and the carry out left
// in `carry`.
constexpr std::uint64_t add_with_carry(std::uint64_t a, std::uint64_t b, std::uint64_t& carry)
{
    const std::uint64_t partial = a + carry;
    carry = partial < carry ? 1 : 0;
    const std::uint64_t sum = partial + b;
    carry += sum < partial ? 1 : 0;
    return sum;
}

// a - b - borrow, for a borrow of 0 or 1: the low word, and the borrow out
// left in `borrow`.
constexpr std::uint64_t subtract_with_borrow(std::uint64_t a, std::uint64_t b,
                                             std::uint64_t& borrow)
{
    const std::uint64_t subtrahend = b + borrow;
    const bool wrapped = subtrahend < borrow;
    borrow = (wrapped || a < subtrahend) ? 1 : 0;
    return a - subtrahend;
}

template <std::size_t N>
struct fixed {
    static_assert(N >= 1);
    std::array<std::uint64_t, N + 1> w{};
};

// a + b, exact while the sum stays below 2^64; beyond, less 2^64 (the words
// wrap).
template <std::size_t N>
constexpr fixed<N> add(const fixed<N>& a, const fixed<N>& b)
{
    fixed<N> sum;
    std::uint64_t carry = 0;
    for (std::size_t i = N + 1; i-- > 0;) {
        sum.w[i] = add_with_carry(a.w[i], b.w[i], carry);
    }
    return sum;
}

// a - b for a >= b, exact; for a < b, a - b + 2^64 (the words wrap).
template <std::size_t N>
constexpr fixed<N> subtract(const fixed<N>& a, const fixed<N>& b)
{
    fixed<N> difference;
    std::uint64_t borrow = 0;
    for (std::size_t i = N + 1; i-- > 0;) {
        difference.w[i] = subtract_with_borrow(a.w[i], b.w[i], borrow);
    }
    return difference;
}

template <std::size_t N>
constexpr bool less(const fixed<N>& a, const fixed<N>& b)
{
    for (std::size_t i = 0; i <= N; ++i) {
        if (a.w[i] != b.w[i]) {
            return a.w[i] < b.w[i];
        }
    }
    return false;
}

// a * b for a * b < 2^64, truncated.  Columns of products that lie wholly
// below the last kept word are skipped: the result is at most N + 2 ulp below
// the exact product (the skipped columns N + 2 ... 2N hold at most N + 1
// products each, together under N + 1 ulp, and the truncated column N + 1
// under 1 ulp).
template <std::size_t N>
constexpr fixed<N> multiply(const fixed<N>& a, const fixed<N>& b)
{
    // Column c collects the products a.w[i] b.w[j] with i + j = c, worth
    // 2^-64c; summed from the least significant column up in three words,
    // its low word is the result's word c and the rest carries on.
    // Leading zero words (small numbers, such as the high Taylor terms) give
    // zero products, which are skipped.
    fixed<N> product;
    std::size_t lead_a = 0;
    std::size_t lead_b = 0;
    while (lead_a < N && a.w[lead_a] == 0) {
        ++lead_a;
    }
    while (lead_b < N && b.w[lead_b] == 0) {
        ++lead_b;
    }
    std::uint64_t sum[3] = {0, 0, 0};
    for (std::size_t column = N + 2; column-- > 0;) {
        const std::size_t first = column > N + lead_a ? column - N : lead_a;
        const std::size_t last = column < N + lead_b ? column - lead_b : N;
        for (std::size_t i = first; column >= lead_a + lead_b && i <= last; ++i) {
            const u128 term = multiword::multiply(a.w[i], b.w[column - i]);
            sum[0] += term.low;
            // A product's high word is at most 2^64 - 2, so adding the carry
            // cannot wrap.
            const std::uint64_t high = term.high + (sum[0] < term.low ? 1 : 0);
            sum[1] += high;
            sum[2] += sum[1] < high ? 1 : 0;
        }
        if (column <= N) {
            product.w[column] = sum[0];
        }
        sum[0] = sum[1];
        sum[1] = sum[2];
        sum[2] = 0;
    }
    return product;
}

// k a, exact while it stays below 2^64; beyond, less a multiple of 2^64.
template <std::size_t N>
constexpr fixed<N> times_whole(const fixed<N>& a, std::uint64_t k)
{
    fixed<N> product;
    std::uint64_t carry = 0;
    for (std::size_t i = N + 1; i-- > 0;) {
        const u128 term = multiply_add(a.w[i], k, carry);
        product.w[i] = term.low;
        carry = term.high;
    }
    return product;
}

// a / divisor for 0 < divisor < 2^32, truncated: at most 1 ulp below.
template <std::size_t N>
constexpr fixed<N> divide(const fixed<N>& a, std::uint32_t divisor)
{
    fixed<N> quotient;
    std::uint64_t remainder = 0;
    for (std::size_t i = 0; i <= N; ++i) {
        const std::uint64_t high = (remainder << 32) | (a.w[i] >> 32);
        const std::uint64_t q_high = high / divisor;
        remainder = high % divisor;
        const std::uint64_t low = (remainder << 32) | (a.w[i] & 0xffffffffu);
        const std::uint64_t q_low = low / divisor;
        remainder = low % divisor;
        quotient.w[i] = (q_high << 32) | q_low;
    }
    return quotient;
}

// a plus or minus count ulp (a >= count ulp when subtracting).
template <std::size_t N>
constexpr fixed<N> add_ulps(const fixed<N>& a, std::uint64_t count)
{
    fixed<N> step;
    step.w[N] = count;
    return add(a, step);
}

template <std::size_t N>
constexpr fixed<N> subtract_ulps(const fixed<N>& a, std::uint64_t count)
{
    fixed<N> step;
    step.w[N] = count;
    return subtract(a, step);
}

// 2^k for -1074 <= k <= 1023, from its bits.
constexpr double power_of_two(int k)
{
    if (k >= -1022) {
        return __builtin_bit_cast(double, static_cast<std::uint64_t>(k + 1023) << 52);
    }
    return __builtin_bit_cast(double, std::uint64_t{1} << (k + 1074));
}

// The exact value of a finite double 0 <= v < 2^64 whose lowest bit is worth
// at least 2^-64N (every double in [2^(52 - 64N), 2^64) and zero).
template <std::size_t N>
constexpr fixed<N> from_double(double v)
{
    const auto bits = __builtin_bit_cast(std::uint64_t, v);
    const int biased = static_cast<int>(bits >> 52);
    fixed<N> result;
    if (biased == 0) {
        return result;
    }
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // v = mantissa * 2^shift; place bit 0 of the mantissa at weight 2^shift,
    // i.e. at bit offset 64N + shift from the bottom of w[N].
    const int shift = biased - 1075;
    const int offset = 64 * static_cast<int>(N) + shift;
    const int word = static_cast<int>(N) - offset / 64;
    const int bit = offset % 64;
    result.w[static_cast<std::size_t>(word)] = mantissa << bit;
    if (bit > 11 && word > 0) {
        result.w[static_cast<std::size_t>(word - 1)] = mantissa >> (64 - bit);
    }
    return result;
}

// q 2^exponent, with `sticky` telling whether anything nonzero lay below q,
// rounded to the nearest double, ties to even, subnormals included, infinity
// beyond the largest double.  q has 63 or 64 bits.
constexpr double round_to_double(std::uint64_t q, bool sticky, int exponent)
{
    const int length = 64 - std::countl_zero(q);
    const int leading = length - 1 + exponent;  // q 2^exponent is in [2^leading, 2^(leading+1))
    // Bits kept: 53 for a normal double, fewer for a subnormal one.
    const int keep = leading >= -1022 ? 53 : leading + 1075;
    if (keep < 0) {
        return 0.0;  // below half the smallest subnormal
    }
    const int drop = length - keep;  // 10 to 64
    std::uint64_t mantissa = drop == 64 ? 0 : q >> drop;
    const std::uint64_t rest = drop == 64 ? q : q & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) {
        ++mantissa;
    }
    int scale = exponent + drop;  // the result is mantissa 2^scale
    if (mantissa == std::uint64_t{1} << 53) {
        mantissa >>= 1;
        ++scale;
    }
    if (mantissa < std::uint64_t{1} << 52) {
        // Subnormal (scale is -1074): the bits are the mantissa itself; a
        // carry into bit 52 gives the smallest normal double, as it should.
        return __builtin_bit_cast(double, mantissa);
    }
    const int biased = 52 + scale + 1023;
    if (biased >= 2047) {
        return __builtin_bit_cast(double, std::uint64_t{2047} << 52);
    }
    return __builtin_bit_cast(double, (static_cast<std::uint64_t>(biased) << 52) |
                                          (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

// The double nearest a (ties to even), for 2^-1022 <= a < 2^64; the lowest
// weight here, 2^-64N, keeps every result normal for N <= 15.
template <std::size_t N>
constexpr double nearest_double(const fixed<N>& a)
{
    static_assert(N <= 15);
    std::size_t first = 0;
    while (first < N && a.w[first] == 0) {
        ++first;
    }
    if (a.w[first] == 0) {
        return 0.0;
    }
    const int leading_zeros = std::countl_zero(a.w[first]);
    const std::uint64_t next = first < N ? a.w[first + 1] : 0;
    // The 64 bits from the leading one on; the bits of `next` not taken, and
    // every word after it, only decide the sticky bit.
    const std::uint64_t top = leading_zeros == 0 ? a.w[first]
                                                 : (a.w[first] << leading_zeros) | (next >> (64 - leading_zeros));
    bool sticky = (leading_zeros == 0 ? next : next << leading_zeros) != 0;
    for (std::size_t i = first + 2; i <= N; ++i) {
        sticky = sticky || a.w[i] != 0;
    }
    // top's leading one, bit 63, is worth 2^(63 - leading_zeros - 64 first).
    return round_to_double(top, sticky, -leading_zeros - 64 * static_cast<int>(first));
}

}  // namespace calkowanie::multiword
