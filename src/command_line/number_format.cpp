#include "calkowanie/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace calkowanie {

namespace {

// Longest text of a double in either form, with room to spare.
constexpr int text_room = 64;

template <class... Format>
std::string chars_of(double value, Format... format)
{
    char text[text_room];
    const auto result = std::to_chars(text, text + text_room, value, format...);
    return std::string(text, result.ptr);
}

}  // namespace

namespace {

// Exactly `digits` significant digits, in the form %g would choose: the
// scientific text gives the exponent after rounding (9.996 to 3 digits is
// 1.00e+01), then a fixed text with as many decimals keeps the zeros.
std::string exact_digits(double value, int digits)
{
    if (!std::isfinite(value)) {
        return chars_of(value);
    }
    const std::string scientific = chars_of(value, std::chars_format::scientific, digits - 1);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    if (exponent < -4 || exponent >= digits) {
        return scientific;
    }
    return chars_of(value, std::chars_format::fixed, digits - 1 - exponent);
}

}  // namespace

std::string format_number(double value, const number_format& format)
{
    if (format.shortest) {
        return shortest_text(value);
    }
    if (format.exact) {
        return exact_digits(value, format.digits);
    }
    return chars_of(value, std::chars_format::general, format.digits);
}

// The format for the estimate and the true area side by side: with the
// default digits, enough of them to show where the two differ, and one more
// (at most 17), so that the very difference the report is about is seen.
// Two texts that differ at some count of digits can round back together at
// the next (0.0051150914945 and ...4954 at 10 digits and at 11), so the count
// is the smallest from which the texts differ at every count up to 17, where
// any two doubles read differently.  --digits and --shortest are the user's
// own choice and stay.
number_format telling_apart(double estimate, double area, const number_format& numbers)
{
    if (numbers.shortest || numbers.exact || estimate == area || !std::isfinite(area)) {
        return numbers;
    }
    constexpr int most_digits = 17;
    number_format wider = numbers;
    int apart_from = most_digits;
    for (int digits = most_digits - 1; digits >= numbers.digits; --digits) {
        wider.digits = digits;
        if (format_number(estimate, wider) == format_number(area, wider)) {
            break;
        }
        apart_from = digits;
    }
    wider.digits = std::min(apart_from + 1, most_digits);
    return wider;
}

std::string shortest_text(double value)
{
    return chars_of(value);
}

std::string json_number(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    return chars_of(value, std::chars_format::general, 17);
}

std::string count_text(double count)
{
    if (std::isfinite(count) && count == std::floor(count) && std::fabs(count) < 1e17) {
        return chars_of(count, std::chars_format::fixed, 0);
    }
    return shortest_text(count);
}

}  // namespace calkowanie
