// The textbook's rules side by side, each worked out exactly: for a count n
// and the step h = (b - a) / n as a real number, with the points
// x_k = a + k h (k = 0 .. n) and f = |sin|,
//
//   left sum     h (f(x_0) + ... + f(x_(n-1)))
//   right sum    h (f(x_1) + ... + f(x_n))
//   midpoint     h (f(a + h/2) + ... + f(a + (n - 1/2) h))      (exact_values.hpp)
//   trapezoid    h (f(x_0)/2 + f(x_1) + ... + f(x_(n-1)) + f(x_n)/2)
//   Simpson      (h/3) (f(x_0) + 4 f(x_1) + 2 f(x_2) + ... + 4 f(x_(n-1)) + f(x_n)),  n even
//
// each as the rule with nothing rounded, in double-double, so that its one
// rounding to a double is within a unit in the last place of the exact
// rule.  The sums run over arithmetic progressions of points and are taken
// a stretch between two multiples of pi at a time by the closed form for
// the sum of sines (midpoint_points.hpp): a count of 10^12 costs what the
// half-turns it passes cost, never a loop over its points.  Every sum is of
// positive terms, so nothing cancels in a value.
//
// Beside each value: its error, value - true area, and a proved bound on
// |error| from the curvature (|f''| and |f''''| are at most 1 away from the
// multiples of pi) and the kinks, rounded up; the derivation is in
// doc/design/rules.md and beside the code in rules.cpp.  Accuracy: each
// value within 2^-84 of itself and 2^-1068 (and, for limits beyond [-1, 1],
// 2^-188 of (b - a) for the points' placement), the error within those of
// the value and of the area.
//
// Every rule but the midpoint's needs a whole count, and Simpson's an even
// one; a count a rule cannot take leaves the rule refused, with the reason,
// and no value.  The midpoint rule takes a fractional count as the loop
// does (exact_midpoint_sum).  Counts above 2^52 are refused by every rule.
#pragma once

#include "calkowanie/double_double.hpp"

#include <array>
#include <string_view>

namespace calkowanie {

enum class rule { left, right, midpoint, trapezoid, simpson };

inline constexpr std::array<rule, 5> every_rule = {rule::left, rule::right, rule::midpoint,
                                                   rule::trapezoid, rule::simpson};

// "left", "right", "midpoint", "trapezoid", "simpson": the rule's key in
// --json and in tests.
std::string_view rule_key(rule which);

// Why a rule gives no value for a count.
enum class rule_refusal {
    none,
    fractional_count,  // every rule but the midpoint's needs a whole count
    odd_count,         // Simpson's rule pairs the subintervals
    too_small_count,   // no point (the midpoint rule below n = 1/2, the others below 1)
    too_large_count,   // above 2^52, where the doubles are no longer every whole number
    not_finite,        // a limit or the count is NaN or infinite, or b - a overflows
};

struct rule_result {
    rule which = rule::midpoint;
    rule_refusal refusal = rule_refusal::none;
    // The rule with nothing rounded; value.to_double() is its double.
    double_double value;
    // value - true area.
    double_double error;
    // A bound on |error|, and its parts: the curvature's, the kinks' (and
    // how many multiples of pi lie strictly inside (a, b)), and for the left
    // and right sums their first-order end term (h/2) |f(a) - f(b)|.  The
    // total is cut to b - a, which no error of a rule with positive weights
    // summing to b - a can pass.
    double error_bound = 0.0;
    double curvature = 0.0;
    double kinks = 0.0;
    double kink_count = 0.0;
    double end_term = 0.0;

    bool refused() const { return refusal != rule_refusal::none; }
};

// One rule for the limits a, b (a > b gives the rule taken backwards, its
// value and error negated, as for exact_midpoint_sum) and the count n.
// `area` is exact_area(a, b), passed so that the five rules of one run share
// it.
rule_result rule_value(rule which, double a, double b, double n, const double_double& area);

// All five, in the order of every_rule.
std::array<rule_result, 5> every_rule_value(double a, double b, double n);

}  // namespace calkowanie
