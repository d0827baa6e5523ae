#include "calkowanie/run_refusal.hpp"

#include "calkowanie/messages.hpp"
#include "calkowanie/midpoint_run.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace calkowanie {

namespace {

// The shortest text that reads back as the same double.
std::string number_text(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string quoted(double value)
{
    return '"' + number_text(value) + '"';
}

}  // namespace

std::optional<std::string> refuse_range(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return messages::limits_not_finite(quoted(a), quoted(b));
    }
    if (b < a) {
        return messages::limits_reversed(quoted(a), quoted(b), number_text(a), number_text(b));
    }
    if (std::isinf(b - a)) {
        return messages::range_too_wide(quoted(a), quoted(b));
    }
    return std::nullopt;
}

std::optional<std::string> refuse_rule_run(double a, double b, double n)
{
    if (auto refusal = refuse_range(a, b)) {
        return refusal;
    }
    if (!std::isfinite(n)) {
        return messages::count_not_finite(quoted(n));
    }
    if (!(n > 0.0)) {
        return messages::count_not_positive(quoted(n));
    }
    if (a == b) {
        return std::nullopt;
    }
    // The rule's midpoints are a + (k + 1/2) h for k + 1/2 < n: none for
    // n <= 1/2, whatever the doubles make of a + h/2.
    if (!(n > 0.5)) {
        return messages::count_too_small(quoted(n), quoted(b));
    }
    return std::nullopt;
}

std::optional<std::string> refuse_run(double a, double b, double n)
{
    if (auto refusal = refuse_rule_run(a, b, n)) {
        return refusal;
    }
    if (a == b) {
        return std::nullopt;
    }
    // A step that is 0 as a double never moves the loop's point (the exact
    // sum takes the step as a real number, and is not stopped by it).
    if ((b - a) / n == 0.0) {
        return stalled_step_message(a, b, n);
    }
    // The loop's own verdict, from the run the sums describe: the rule has a
    // midpoint below b, but the double a + h/2 may round to b or past it,
    // and then the loop has no sample.
    const midpoint_run run(a, b, n);
    if (run.loop_samples() == 0) {
        return messages::loop_without_sample(quoted(n), quoted(b));
    }
    return std::nullopt;
}

std::string stalled_step_message(double a, double b, double n)
{
    // The step as the dialogue shows its numbers (six significant digits).
    std::ostringstream step;
    step << (b - a) / n;
    return messages::step_stalls(step.str());
}

}  // namespace calkowanie
