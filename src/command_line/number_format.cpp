#include "calkowanie/number_format.hpp"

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

std::string format_number(double value, const number_format& format)
{
    if (format.shortest) {
        return shortest_text(value);
    }
    return chars_of(value, std::chars_format::general, format.digits);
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
