// What the midpoint sum of calkowanie ought to be, worked out exactly (in
// double-double) so that its errors can be shown:
//
//   estimate - true area  =  (exact midpoint sum - true area)   the method's error
//                         +  (estimate - exact midpoint sum)    the loop's rounding
//
// The exact midpoint sum is the rule itself with nothing rounded: the step
// h = (b - a) / n as a real number, the points a + (k + 1/2) h for every k >= 0
// with k + 1/2 < n (ceil(n - 1/2) of them, also for a fractional count), and
// the sum of h |sin| over them.  calkowanie's loop computes the same sum in
// doubles, and the difference is its rounding alone.
//
// Accuracy, for every pair of finite limits and every count: the true area
// within 2^-86 of itself (about 1.3e-26) and 2^-1070, a few units of the
// smallest double, where a double-double has fewer bits; the exact midpoint
// sum within 2^-86 of itself, 2^-1070, and, for limits beyond [-1, 1],
// 2^-190 of N |h| for its N points, the bound on where the reduction places
// each point (half_turns.hpp), far below the rest unless every point lies
// within about 2^-100 of a multiple of pi.  Values below 2^-1075 are 0.  Held against mpmath by
// tests/exact/exact_values_test.cpp and tests/reference/bounds_audit.py, from
// limits near the subnormals to the largest double, steps of 1e299, and
// points within 1e-17 of multiples of pi.  No platform libm call that rounds
// decides a bit: the sine and the reduction are the program's own
// (half_turns.cpp, midpoint_points.cpp).  The library calls made are exact on
// every conforming libm: ldexp, frexp, trunc, floor, ceil, fabs, fmin, fmax,
// nextafter, and sqrt, which IEEE 754 requires correctly rounded (and only in
// smallest_count_within, not in the values).
#pragma once

#include "calkowanie/double_double.hpp"
#include "calkowanie/midpoint_run.hpp"

#include <cmath>

namespace calkowanie {

// The integral of |sin x| from a to b: negative when a > b (the integral
// taken backwards), NaN when a limit is NaN or infinite.
double_double exact_area(double a, double b);

// The integral of |sin x| from x to x + width (width of either sign).
double_double exact_area_from(double x, const double_double& width);

// The exact midpoint sum described above.  Reversed limits give the rule
// taken backwards (h < 0: the negated sum of the mirrored range), where
// calkowanie returns 0 instead; a count with no points gives 0.  Cost: in
// proportion to the smaller of the number of points and the number of
// half-turns the points move through once the step is taken back to at most
// half a turn (|sin| has period pi), so counts of 10^12 and more are cheap
// for short ranges.  Counts exact_sum_takes refuses give NaN.
double_double exact_midpoint_sum(double a, double b, double n);

// The exact sum takes any count up to 2^53 (beyond which not every whole
// number is a double); more, up to 2^100, on every range, but within
// [-1, 1] (where the points are kept themselves, not by their angles) only
// with a step of at least exact_sum_smallest_long_step() (2^-960, about
// 1e-289).
constexpr double most_exact_sum_samples = 0x1p53;
bool exact_sum_takes(double a, double b, double n);
double exact_sum_smallest_long_step();

// The exact midpoint sum S and the method's error S - A beside it, the
// latter worked out as a number of its own (method_error.cpp): for steps
// up to 1, within 2^-84 of the sizes of the terms it is made of (the
// curvature's, the kinks', the overhang's) and 2^-1068, however small it
// is against S; above, S - A itself.  The same cost as the exact sum.
struct rule_values {
    double_double sum;
    double_double method_error;
};

rule_values exact_midpoint_sum_and_error(double a, double b, double n);

// The steps exact_midpoint_sum takes for these arguments (about a
// microsecond each): the smaller of the points and twice the half-turns
// they move through, as above.  Cheap to ask.
double exact_midpoint_sum_steps(double a, double b, double n);

// The bound on |exact midpoint sum - true area| for limits a <= b and a count
// n, in its parts; the derivation is beside the code, in error_bound.cpp.
struct method_error_bound {
    // (c - a) h^2 / 24, c = a + N' h the right edge of the last rectangle.
    double curvature = 0.0;
    // Multiples of pi strictly inside (a, c), and h^2 / 4 for each.
    double kink_count = 0.0;
    double kinks = 0.0;
    // The integral of |sin| from b to c: what the rectangles overhang (> 0)
    // or leave out (< 0) for a fractional count; 0 for a whole count.
    double_double overhang;
    double total = 0.0;
};

method_error_bound midpoint_error_bound(double a, double b, double n);

// The smallest whole count whose bound is at most `tolerance` (> 0) on
// a <= b; NaN if no count below 2^52 reaches it.
double smallest_count_within(double a, double b, double tolerance);

// The loop as calkowanie runs it, from the run's description
// (midpoint_run.hpp): how many samples it takes (NaN when it stalls), its
// step h' = fl((b - a) / n), and T = h' times the sum of |sin| over its own
// points in real arithmetic: the estimate less its floating-point rounding.
// Where the points drift from the rule's, T differs from the exact midpoint
// sum, and the loop may take another number of samples than the rule.  Costs
// about what exact_midpoint_sum does, and nothing where the loop's points
// are the rule's (an exact step, no drift): T is then the rule's sum, passed
// as `rule_sum`.  Empty for limits a >= b.
struct loop_points_sum {
    double samples = 0.0;
    double step = 0.0;
    double_double sum;
    // Every point within [-1, 1], where no point is reduced by pi and the
    // sums keep their relative accuracy down to the subnormals.
    bool near_zero = false;
};

loop_points_sum loop_exact_sum(const midpoint_run& run, const double_double& rule_sum);

// A bound on |estimate - exact midpoint sum| for the loop's estimate of the
// run `loop` describes, whose rule has `rule_samples` points of step
// `rule_step`.  The derivation is beside the code, in rounding_bound.cpp.
double loop_rounding_bound(const loop_points_sum& loop, double estimate,
                           const double_double& exact_sum, double rule_samples,
                           double rule_step);

// The same before the run, from its description alone, given a bound on the
// exact midpoint sum: larger, and proved for that very run.  Infinity where
// the loop would stall or take no sample.
double loop_rounding_bound_before_run(const midpoint_run& run, double exact_sum);

// A bound on |fl(exact midpoint sum) - exact midpoint sum| for --exact-sum:
// half a unit in the last place and the exact sum's accuracy.
double exact_sum_rounding_bound(double exact_sum);

// The count for --tolerance: the smallest whole count whose bound on the
// whole error (the rule's bound plus the rounding's: the loop's before the
// run, or exact_sum_rounding_bound) is at most `tolerance`, on a <= b.
struct tolerance_choice {
    double count = NAN;        // NaN: no count reaches the tolerance
    double bound = NAN;        // the bound at that count
    double least_error = NAN;  // the least bound any count gives
    double least_error_count = NAN;
};

tolerance_choice count_for_tolerance(double a, double b, double tolerance, bool exact_sum);

}  // namespace calkowanie
