// Unsigned integers of any size, just enough to round a quotient of two
// exact integers to the nearest double: reading k pi / m exactly needs the
// typed digits and the bits of pi as whole numbers.  The words' arithmetic is
// calkowanie/multiword.hpp's; the words are kept here, in a vector, since
// their number is the typed digits' and known only at run time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace calkowanie {

class big_integer {
public:
    big_integer() = default;
    explicit big_integer(std::uint64_t value);

    // From decimal digits only ("000123" is 123).
    static big_integer from_digits(std::string_view digits);

    bool is_zero() const { return words_.empty(); }
    // The number of bits up to the leading one; 0 for zero.
    int bit_length() const;

    big_integer& operator*=(const big_integer& other);
    big_integer& multiply_small(std::uint64_t factor);
    big_integer& add_small(std::uint64_t term);
    big_integer& shift_left(int bits);
    // *this -= other, for other <= *this.
    big_integer& subtract(const big_integer& other);
    big_integer& shift_right_one();

    friend int compare(const big_integer& a, const big_integer& b);

private:
    void trim();
    // Least significant first, no leading zero words.
    std::vector<std::uint64_t> words_;
};

// 10^exponent.
big_integer power_of_ten(int exponent);

// The double nearest numerator / denominator * 2^binary_exponent, ties to
// even, with subnormals; infinity beyond the largest double.  The
// denominator must not be zero.
double nearest_double(const big_integer& numerator, const big_integer& denominator,
                      int binary_exponent);

}  // namespace calkowanie
