#include "pi_multiple.hpp"

#include "big_integer.hpp"
#include "calkowanie/pi_bits.hpp"
#include "decimal_word.hpp"

#include <cmath>
#include <cstdint>

namespace calkowanie {

namespace {

bool is_pi(char p, char i)
{
    return (p == 'p' || p == 'P') && (i == 'i' || i == 'I');
}

bool all_digits(std::string_view s)
{
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !s.empty();
}

// pi 2^1023 truncated to a whole number: pi lies in [P, P + 1) 2^-1023.
// pi/2 = 1 + F 2^-1024 + (under 2^-1024), with F the 16 words of its
// fraction, so P = 2^1024 + F.
constexpr int pi_scale = 1023;

const big_integer& pi_scaled()
{
    static const big_integer p = [] {
        big_integer value(1);
        for (const std::uint64_t word : pi_bits::half_pi_fraction_words) {
            value.shift_left(64).add_small(word);
        }
        return value;
    }();
    return p;
}

// The coefficient's decimal digits times pi / m lie 10^-2 ... 10^1 around
// 10^(lead - m_lead), lead being the power of ten of k's first digit; far
// outside the doubles' range the answer is known without the digits.
constexpr long long overflow_power = 310;
constexpr long long underflow_power = -330;

pi_multiple value_of(const decimal_parts& k, std::string_view m_digits)
{
    pi_multiple result;
    result.outcome = pi_reading::value;
    const double zero = k.negative ? -0.0 : 0.0;
    const std::size_t m_start = m_digits.find_first_not_of('0');
    if (m_start == std::string_view::npos) {
        result.outcome = pi_reading::division_by_zero;
        return result;
    }
    m_digits.remove_prefix(m_start);
    if (k.digits.empty()) {
        result.value = zero;
        return result;
    }
    const long long lead = k.exponent + static_cast<long long>(k.digits.size()) - 1;
    const long long power = lead - static_cast<long long>(m_digits.size() - 1);
    if (power > overflow_power) {
        result.outcome = pi_reading::out_of_range;
        return result;
    }
    if (power < underflow_power) {
        result.value = zero;
        return result;
    }

    // k pi / m lies in [D P, D (P + 1)) 10^E / (m 2^1023): both ends are
    // rounded, and when they agree so does every number between them.
    big_integer k_scaled = big_integer::from_digits(k.digits);
    big_integer denominator = big_integer::from_digits(m_digits);
    if (k.exponent >= 0) {
        k_scaled *= power_of_ten(static_cast<int>(k.exponent));
    } else {
        denominator *= power_of_ten(static_cast<int>(-k.exponent));
    }
    big_integer low = k_scaled;
    low *= pi_scaled();
    big_integer pi_above = pi_scaled();
    pi_above.add_small(1);
    big_integer high = std::move(k_scaled);
    high *= pi_above;
    const double below = nearest_double(low, denominator, -pi_scale);
    const double above = nearest_double(high, denominator, -pi_scale);
    if (std::isinf(below)) {
        result.outcome = pi_reading::out_of_range;
    } else if (below != above) {
        result.outcome = pi_reading::undecided;
    } else {
        result.value = k.negative ? -below : below;
    }
    return result;
}

}  // namespace

pi_multiple read_pi_multiple(std::string_view word)
{
    std::size_t at = 0;
    while (at + 1 < word.size() && !is_pi(word[at], word[at + 1])) {
        ++at;
    }
    if (at + 1 >= word.size()) {
        return {};
    }
    std::string_view coefficient = word.substr(0, at);
    const std::string_view after = word.substr(at + 2);

    std::string_view m_digits = "1";
    if (!after.empty()) {
        if (after.front() != '/' || !all_digits(after.substr(1))) {
            return {};
        }
        m_digits = after.substr(1);
    }

    // "2*pi" as "2pi"; a bare sign, or nothing, is a coefficient of 1.
    const bool starred = !coefficient.empty() && coefficient.back() == '*';
    if (starred) {
        coefficient.remove_suffix(1);
    }
    std::optional<decimal_parts> k;
    if (!starred && (coefficient.empty() || coefficient == "+" || coefficient == "-")) {
        k = decimal_parts{coefficient == "-", "1", 0};
    } else {
        k = split_decimal(coefficient, '.');
    }
    if (!k) {
        return {};
    }
    return value_of(*k, m_digits);
}

}  // namespace calkowanie
