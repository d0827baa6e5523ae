#include "decimal_word.hpp"

#include <algorithm>

namespace calkowanie {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view digits_from(std::string_view s, std::size_t at)
{
    std::size_t end = at;
    while (end < s.size() && is_digit(s[end])) {
        ++end;
    }
    return s.substr(at, end - at);
}

constexpr long long exponent_limit = 1'000'000;

}  // namespace

std::optional<decimal_parts> split_decimal(std::string_view s, char point)
{
    decimal_parts parts;
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        parts.negative = s[at] == '-';
        ++at;
    }
    const std::string_view whole = digits_from(s, at);
    at += whole.size();
    std::string_view fraction;
    if (at < s.size() && s[at] == point) {
        ++at;
        fraction = digits_from(s, at);
        at += fraction.size();
    }
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
            exponent_negative = s[at] == '-';
            ++at;
        }
        const std::string_view exponent_digits = digits_from(s, at);
        if (exponent_digits.empty()) {
            return std::nullopt;
        }
        at += exponent_digits.size();
        for (const char c : exponent_digits) {
            exponent = std::min(exponent * 10 + (c - '0'), exponent_limit);
        }
        if (exponent_negative) {
            exponent = -exponent;
        }
    }
    if (at != s.size()) {
        return std::nullopt;
    }
    parts.digits = std::string(whole) + std::string(fraction);
    parts.digits.erase(0, parts.digits.find_first_not_of('0'));
    parts.exponent = exponent - static_cast<long long>(fraction.size());
    return parts;
}

}  // namespace calkowanie
