#include "long_work.hpp"

#include "calkowanie/messages.hpp"
#include "calkowanie/number_format.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/usable_processors.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace calkowanie {

namespace {

std::string least_time_text(double seconds)
{
    const double hours = std::floor(seconds / 3600.0);
    if (hours < 48.0) {
        return count_text(hours) + " h";
    }
    const double days = std::floor(seconds / one_day_seconds);
    const double years = std::floor(days / 365.0);
    std::string text = count_text(days) + " dni";
    if (years >= 5.0) {
        text += " (ponad " + count_text(years) + " lat)";
    }
    return text;
}

}  // namespace

double samples_of_run(const midpoint_run& run)
{
    return run.stalls() ? 0.0 : static_cast<double>(run.loop_samples());
}

unsigned threads_for_long_run(unsigned requested)
{
    const unsigned usable = usable_processors();
    return requested == 0 ? usable : std::min(requested, usable);
}

double least_sample_seconds(unsigned threads)
{
    constexpr double own_operations = 4.0 / (32.0 * 8e9);
    return own_operations / std::max(threads, 1u);
}

double samples_within_a_day(unsigned threads)
{
    return one_day_seconds / least_sample_seconds(threads);
}

std::optional<std::string> refuse_long_work(double samples, unsigned threads,
                                            const std::string& instead)
{
    threads = std::max(threads, 1u);
    if (!(samples > samples_within_a_day(threads))) {
        return std::nullopt;
    }
    const double seconds = samples * least_sample_seconds(threads);
    char samples_text[32];
    std::snprintf(samples_text, sizeof samples_text, "%.2g", samples);
    return messages::longer_than_a_day(samples_text, least_time_text(seconds), threads, instead);
}

namespace {

// The power of ten at or just below value >= 1, exactly as a double.
double power_of_ten_below(double value)
{
    double power = std::pow(10.0, std::floor(std::log10(value)));
    if (power > value) {  // log10 rounded up across a power of ten
        power /= 10.0;
    }
    return power;
}

}  // namespace

double round_down_to_one_digit(double value)
{
    if (!(value >= 1.0)) {
        return 1.0;
    }
    const double power = power_of_ten_below(value);
    return std::min(9.0, std::floor(value / power)) * power;
}

double next_one_digit_below(double value)
{
    const double power = power_of_ten_below(value);
    const double digit = std::round(value / power);
    return digit > 1.0 ? (digit - 1.0) * power : 9.0 * power / 10.0;
}

}  // namespace calkowanie
