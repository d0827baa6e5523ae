/*
 * Does exact arithmetic on non-negative integers of unlimited size and rounds a ratio of two of
 * them, times a power of two, to the nearest double. Numbers are 32-bit limbs, lowest first, with
 * no zero limb at the top, so zero is the empty vector; comparison and bit length rely on that
 * form, and operations that could leave zeros on top trim them. Digits and powers of ten build the
 * operands, then nearest_double divides them by shifting, comparing and subtracting, and hands a
 * 64-bit quotient and a remainder flag to the rounding step.
 */
#include "big_integer.hpp"

#include <algorithm>
#include <bit>

namespace calkowanie {

big_integer::big_integer(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

// The digits must all be '0' to '9'. Each chunk multiplies the result by ten to the chunk's
// length, so a short last chunk scales correctly: "12345678901" gives 123456789, then 123456789 *
// 100 + 1. Empty input gives zero.
big_integer big_integer::from_digits(std::string_view digits)
{
    big_integer result;
    // Nine digits at a time: 10^9 fits a limb.
    for (std::size_t at = 0; at < digits.size(); at += 9) {
        const std::string_view chunk = digits.substr(at, 9);
        std::uint32_t factor = 1;
        std::uint32_t value = 0;
        for (const char c : chunk) {
            factor *= 10;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        result.multiply_small(factor).add_small(value);
    }
    return result;
}

void big_integer::trim()
{
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

int big_integer::bit_length() const
{
    if (limbs_.empty()) {
        return 0;
    }
    // The top limb is nonzero, so only its leading zeros are taken off: 2^32 is the limbs {0, 1},
    // and 64 - 31 gives 33.
    return static_cast<int>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
}

big_integer& big_integer::multiply_small(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // A factor of zero leaves every limb zero.
    trim();
    return *this;
}

big_integer& big_integer::add_small(std::uint32_t term)
{
    std::uint64_t carry = term;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == limbs_.size()) {
            limbs_.push_back(0);
        }
        const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    return *this;
}

big_integer& big_integer::operator*=(const big_integer& other)
{
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // The largest sum, (2^32 - 1)^2 + 2 (2^32 - 1), is exactly 2^64 - 1, so it cannot
            // overflow.
            const std::uint64_t sum =
                std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        // No earlier row has reached this limb, so the carry is stored, not added.
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
    return *this;
}

// Zero, negative or no shift changes nothing; nearest_double relies on this when its shift is
// negative.
big_integer& big_integer::shift_left(int bits)
{
    if (limbs_.empty() || bits <= 0) {
        return *this;
    }
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    // With part zero, the shift by 32 - part would be undefined for a 32-bit limb.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0);
    return *this;
}

big_integer& big_integer::shift_right_one()
{
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
        limbs_[i] = (limbs_[i] >> 1) | high;
    }
    trim();
    return *this;
}

// Needs *this >= other: a borrow out of the top limb is dropped.
big_integer& big_integer::subtract(const big_integer& other)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::int64_t below = i < other.limbs_.size() ? other.limbs_[i] : 0;
        std::int64_t difference = std::int64_t{limbs_[i]} - below - borrow;
        borrow = difference < 0 ? 1 : 0;
        difference += borrow << 32;
        limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
    return *this;
}

int compare(const big_integer& a, const big_integer& b)
{
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

big_integer power_of_ten(int exponent)
{
    big_integer result(1);
    for (; exponent >= 9; exponent -= 9) {
        result.multiply_small(1'000'000'000);
    }
    for (; exponent > 0; --exponent) {
        result.multiply_small(10);
    }
    return result;
}

namespace {

// q * 2^exponent, and whether anything nonzero lay below q (sticky), rounded
// to the nearest double, ties to even.  q has 63 or 64 bits.
double round_quotient(std::uint64_t q, bool sticky, int exponent)
{
    const int length = 64 - std::countl_zero(q);
    const int leading = length - 1 + exponent;  // q 2^exponent is in [2^leading, 2^(leading+1))
    // Bits kept: 53 for a normal double, fewer for a subnormal one.
    const int keep = leading >= -1022 ? 53 : leading + 1075;
    if (keep < 0) {
        return 0.0;  // below half the smallest subnormal
    }
    // Dropping all 64 bits is handled apart below, since a shift by 64 is undefined.
    const int drop = length - keep;  // 10 to 64
    std::uint64_t mantissa = drop == 64 ? 0 : q >> drop;
    const std::uint64_t rest = drop == 64 ? q : q & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) {
        ++mantissa;
    }
    int scale = exponent + drop;  // the result is mantissa 2^scale
    // Rounding up 53 one-bits carries into a 54th; halving loses nothing, as the low bit is then
    // zero.
    if (mantissa == std::uint64_t{1} << 53) {
        mantissa >>= 1;
        ++scale;
    }
    if (mantissa < std::uint64_t{1} << 52) {
        // Subnormal (scale is -1074): the bits are the mantissa itself; a
        // carry into bit 52 gives the smallest normal double, as it should.
        return std::bit_cast<double>(mantissa);
    }
    // A subnormal rounded up to 2^52 also arrives here: with scale -1074 its biased exponent is 1.
    // From 2047 on, the result is infinity.
    const int biased = 52 + scale + 1023;
    if (biased >= 2047) {
        return std::bit_cast<double>(std::uint64_t{2047} << 52);
    }
    return std::bit_cast<double>((static_cast<std::uint64_t>(biased) << 52) |
                                 (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace

// The denominator must not be zero. For 1/3 the shift is 63 - (1 - 2) = 64, so q is the 63-bit
// floor of 2^64 / 3 with remainder 1, and the exponent passed on is -64.
double nearest_double(const big_integer& numerator, const big_integer& denominator,
                      int binary_exponent)
{
    if (numerator.is_zero()) {
        return 0.0;
    }
    // Scaled so that the quotient lies in (2^62, 2^64): enough bits to round,
    // with the remainder telling whether the rest is zero.
    const int shift = 63 - (numerator.bit_length() - denominator.bit_length());
    big_integer remainder = numerator;
    big_integer divisor = denominator;
    remainder.shift_left(shift);
    // A negative shift scales the divisor up instead of the numerator down, so no bits of the
    // numerator are lost.
    divisor.shift_left(63 + (shift < 0 ? -shift : 0));
    std::uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (compare(remainder, divisor) >= 0) {
            remainder.subtract(divisor);
            q |= std::uint64_t{1} << bit;
        }
        // The divisor returns to its unshifted scale at bit 0; the shift after that may lose a
        // bit, but nothing reads it.
        divisor.shift_right_one();
    }
    return round_quotient(q, !remainder.is_zero(), binary_exponent - shift);
}

}  // namespace calkowanie
