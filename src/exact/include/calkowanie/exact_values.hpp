// What the midpoint sum of calkowanie ought to be, worked out exactly (to
// about 1e-30 relative, in double-double) so that its errors can be shown:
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
// Accuracy: about 1e-30 relative for limits up to about 1e15 in size; beyond,
// the error grows as (|a| + |b|) * 1e-32 absolute.  No platform libm call
// that rounds decides a bit: the sine and the reduction are the program's own
// (half_turns.cpp).  The library calls made are exact on every conforming
// libm: ldexp, frexp, trunc, floor, ceil, fabs, fmin, fmax, and sqrt, which
// IEEE 754 requires correctly rounded (and only in the --tolerance count,
// error_bound.cpp, not in the values).
#pragma once

#include "calkowanie/double_double.hpp"

namespace calkowanie {

// The integral of |sin x| from a to b: negative when a > b (the integral
// taken backwards), NaN when a limit is NaN or infinite.
double_double exact_area(double a, double b);

// The integral of |sin x| from x to x + width (width of either sign).
double_double exact_area_from(double x, const double_double& width);

// The number of points of the midpoint rule for a count n: ceil(n - 1/2)
// for n > 1/2 (n itself for a whole count), else 0.
double midpoint_samples(double n);

// The exact midpoint sum described above.  Reversed limits give the rule
// taken backwards (h < 0: the negated sum of the mirrored range), where
// calkowanie returns 0 instead; a count with no points gives 0.  Cost: in
// proportion to the smaller of the number of points and the number of
// half-periods of |sin| the range spans, so counts of 10^12 and more are
// cheap.  Counts above 2^52 give NaN.
double_double exact_midpoint_sum(double a, double b, double n);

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

}  // namespace calkowanie
