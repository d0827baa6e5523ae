/*
 * Holds whole numbers of no fixed size as 64-bit words, lowest first, and rounds the ratio of two
 * of them to a double. Zero is the empty vector and the top word is never zero: bit_length and
 * compare rely on that, so each operation that could leave zero words on top trims them. Digits
 * and powers of ten are built up by small multiplications; nearest_double then divides by
 * shifting, comparing and subtracting.
 */
#include "big_integer.hpp"

#include "calkowanie/multiword.hpp"

#include <utility>
#include <bit>

namespace calkowanie {

big_integer::big_integer(std::uint64_t value)
{
    if (value != 0) {
        words_.push_back(value);
    }
}

big_integer big_integer::from_digits(std::string_view digits)
{
    // The characters must all be digits, as none is checked here. No digits, or only zeros, give
    // the empty vector.
    big_integer result;
    // Nineteen digits at a time: 10^19 fits a word.
    for (std::size_t at = 0; at < digits.size(); at += 19) {
        const std::string_view chunk = digits.substr(at, 19);
        std::uint64_t factor = 1;
        std::uint64_t value = 0;
        for (const char c : chunk) {
            factor *= 10;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // The factor follows the chunk's length: of 20 digits, the first 19 go in together and the
        // last one multiplies by 10 only.
        result.multiply_small(factor).add_small(value);
    }
    return result;
}

void big_integer::trim()
{
    while (!words_.empty() && words_.back() == 0) {
        words_.pop_back();
    }
}

int big_integer::bit_length() const
{
    if (words_.empty()) {
        return 0;
    }
    // For 5, one word with 61 leading zeros gives 64 - 61 = 3.
    return static_cast<int>(64 * words_.size()) - std::countl_zero(words_.back());
}

big_integer& big_integer::multiply_small(std::uint64_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint64_t& word : words_) {
        const multiword::u128 product = multiword::multiply_add(word, factor, carry);
        word = product.low;
        carry = product.high;
    }
    if (carry != 0) {
        words_.push_back(carry);
    }
    // A factor of 0 leaves zero words behind.
    trim();
    return *this;
}

big_integer& big_integer::add_small(std::uint64_t term)
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; term != 0 || carry != 0; ++i) {
        if (i == words_.size()) {
            words_.push_back(0);
        }
        words_[i] = multiword::add_with_carry(words_[i], term, carry);
        // The term goes into the lowest word only; later rounds just carry.
        term = 0;
    }
    return *this;
}

big_integer& big_integer::operator*=(const big_integer& other)
{
    // A separate product keeps both operands readable until the end, so a number may be multiplied
    // by itself.
    std::vector<std::uint64_t> product(words_.size() + other.words_.size(), 0);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.words_.size(); ++j) {
            const multiword::u128 sum =
                multiword::multiply_add(words_[i], other.words_[j], product[i + j], carry);
            product[i + j] = sum.low;
            carry = sum.high;
        }
        // Earlier rows reached only the word below this one, so plain assignment loses nothing.
        product[i + other.words_.size()] = carry;
    }
    words_ = std::move(product);
    trim();
    return *this;
}

big_integer& big_integer::shift_left(int bits)
{
    if (words_.empty() || bits <= 0) {
        return *this;
    }
    const auto whole = static_cast<std::size_t>(bits / 64);
    const int part = bits % 64;
    // With part 0 the shift by 64 - part would be undefined.
    if (part != 0) {
        std::uint64_t carry = 0;
        for (std::uint64_t& word : words_) {
            const std::uint64_t next = word >> (64 - part);
            word = (word << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            words_.push_back(carry);
        }
    }
    words_.insert(words_.begin(), whole, 0);
    return *this;
}

big_integer& big_integer::shift_right_one()
{
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::uint64_t high = i + 1 < words_.size() ? words_[i + 1] << 63 : 0;
        words_[i] = (words_[i] >> 1) | high;
    }
    trim();
    return *this;
}

big_integer& big_integer::subtract(const big_integer& other)
{
    // Needs other to be no larger than this number, since a borrow left at the end is dropped.
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::uint64_t below = i < other.words_.size() ? other.words_[i] : 0;
        words_[i] = multiword::subtract_with_borrow(words_[i], below, borrow);
    }
    trim();
    return *this;
}

int compare(const big_integer& a, const big_integer& b)
{
    if (a.words_.size() != b.words_.size()) {
        return a.words_.size() < b.words_.size() ? -1 : 1;
    }
    for (std::size_t i = a.words_.size(); i-- > 0;) {
        if (a.words_[i] != b.words_[i]) {
            return a.words_[i] < b.words_[i] ? -1 : 1;
        }
    }
    return 0;
}

big_integer power_of_ten(int exponent)
{
    big_integer result(1);
    // 10^25 takes one step of 10^19 and six of 10.
    for (; exponent >= 19; exponent -= 19) {
        result.multiply_small(10'000'000'000'000'000'000u);
    }
    for (; exponent > 0; --exponent) {
        result.multiply_small(10);
    }
    return result;
}

double nearest_double(const big_integer& numerator, const big_integer& denominator,
                      int binary_exponent)
{
    if (numerator.is_zero()) {
        return 0.0;
    }
    // Scaled so that the quotient lies in (2^62, 2^64): enough bits to round,
    // with the remainder telling whether the rest is zero.
    const int shift = 63 - (numerator.bit_length() - denominator.bit_length());
    // For 1/3 the bit lengths are 1 and 2, so shift is 64 and q becomes 2^64 / 3 rounded down,
    // with remainder 1. The denominator must not be zero.
    big_integer remainder = numerator;
    big_integer divisor = denominator;
    remainder.shift_left(shift);
    // A negative shift leaves the remainder alone and scales the divisor up instead, so no bits
    // are lost.
    divisor.shift_left(63 + (shift < 0 ? -shift : 0));
    std::uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (compare(remainder, divisor) >= 0) {
            remainder.subtract(divisor);
            q |= std::uint64_t{1} << bit;
        }
        divisor.shift_right_one();
    }
    return multiword::round_to_double(q, !remainder.is_zero(), binary_exponent - shift);
}

}  // namespace calkowanie
