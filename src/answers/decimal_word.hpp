// The written form of a decimal number, as the answers and arguments take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calkowanie {

struct decimal_parts {
    bool negative = false;
    // The digits of the mantissa without the point, leading zeros dropped:
    // the number is digits * 10^exponent.  Empty for zero.
    std::string digits;
    long long exponent = 0;
};

// Splits `word` when all of it is [sign] digits [point digits]
// [(e|E) [sign] digits] with at least one digit in the mantissa; `point` is
// the decimal separator.  An exponent beyond a million in size is held at a
// million: no number that far from 1 is a double other than zero or
// infinity.
std::optional<decimal_parts> split_decimal(std::string_view word, char point);

}  // namespace calkowanie
