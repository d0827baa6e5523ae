// Limits and counts that have no honest area to print.  The integrator gives
// 0 for a step that does not move forward and NaN for a stalled one; the
// console refuses such runs with a message that says what to type instead.
// The dialogue and the command line both take these messages from here, so
// each refusal has one text; the command line has further messages of its
// own for its options and usage.
#pragma once

#include <optional>
#include <string>

namespace calkowanie {

// The limits alone: reversed limits (a negative area is never shown), and a
// range whose length b - a is beyond the largest double.  Equal limits are
// fine: their area is 0.  Returns the line for standard error, or nothing.
std::optional<std::string> refuse_range(double a, double b);

// The limits and the count as the rule takes them: refuse_range, then a
// count of zero or below, and a count so small (n <= 1/2) that the rule has
// no midpoint below b.  For --exact-sum, which runs no loop (a step that
// vanishes as a double is the loop's fault, not the rule's).
std::optional<std::string> refuse_rule_run(double a, double b, double n);

// The same for the loop, which also has no sample where the rule has one but
// the double a + h/2 rounds to b or past it.
std::optional<std::string> refuse_run(double a, double b, double n);

// The line for a run whose sample point stopped moving (calkowanie's NaN).
std::string stalled_step_message(double a, double b, double n);

}  // namespace calkowanie
