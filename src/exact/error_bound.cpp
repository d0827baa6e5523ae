// The bound on the midpoint rule's error for |sin x|.
//
// One subinterval [m - h/2, m + h/2] of a function f with |f''| <= M: about m,
// f(x) = f(m) + f'(m) (x - m) + R(x) with |R(x)| <= M (x - m)^2 / 2.  The
// rectangle is h f(m), the linear term integrates to zero, so the error is at
// most M/2 times the integral of (x - m)^2, that is M h^3 / 24.  For |sin x|,
// |f''| = |sin x| <= 1 away from the multiples of pi: N' subintervals give
// (c - a) h^2 / 24, c = a + N' h.
//
// A subinterval holding a kink, at j pi = m + d with |d| <= h/2 (and h < pi, so
// one kink at most): with t = x - j pi, |sin x| = |sin t| = |t| + r(t) where
// r(t) = sgn(t) (sin t - t).  r'(t) = sgn(t) (cos t - 1) is continuous at 0
// and |r''(t)| = |sin t| <= 1, so r obeys the bound above, h^3 / 24.  The
// kink itself, |t| on [d - h/2, d + h/2]: the rectangle is h |d|, the area
// ((h/2 + d)^2 + (h/2 - d)^2) / 2 = h^2/4 + d^2, the error
//     h |d| - h^2/4 - d^2 = -(h/2 - |d|)^2,   between -h^2/4 and 0.
// So each multiple of pi strictly inside (a, c) adds at most h^2 / 4 to the
// curvature term (the rectangles fall short there, never over).  A kink on a
// subinterval's edge (d = +-h/2) adds nothing, and one at a or c is no kink
// of the rule at all.
//
// Whatever the step, both the area over [a, c] and the sum lie between 0 and
// c - a (|sin| is between 0 and 1), so their difference is at most c - a:
// each part of the bound is cut to that, which keeps it a finite double for
// steps so large that h^2 is not (a step of 1e299).  The total is cut to the
// larger of c - a and b - a in the same way (the sum lies in [0, c - a], the
// true area in [0, b - a]), so that parts each near the largest double do
// not sum past it: the bound of [-1.7976931348623157e308, 0] with 100
// subintervals is the width, not infinity.
//
// Every part is rounded up (rounded_up.hpp), down to the subnormals: h and
// c - a are taken a little above their exact values, and the products keep
// their size however small.  The kinks are counted from the ends' centred
// angles (half_turns.hpp); a kink that lies closer to c than those angles
// can tell (2^-250 half-turns, or 2^-105 of the limits near zero) may be
// counted outside when it is inside, and its rectangle's error, at most the
// square of that distance, is added as a slack of its own.
//
// A fractional count ends the rectangles at c, not at b: the sum is the rule
// on [a, c], whose error obeys the bound above, and the true area differs
// from the area over [a, c] by the integral from b to c, which is added.
#include "calkowanie/exact_values.hpp"

#include "exact_parts.hpp"
#include "half_turns.hpp"
#include "rounded_up.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

// Multiples of pi strictly inside (a, a + width), width >= 0; and the
// slack for a kink so near the far end that its angle cannot tell on which
// side it lies: the square of how near that is, 2^-250 half-turns (reduced)
// or 2^-105 of the points (near zero), in x.
struct kinks_count {
    double inside = 0.0;
    double slack = 0.0;
};

kinks_count kinks_inside(double a, const double_double& width)
{
    const double_double start = centred_half_turns(a);
    const double_double end = centred_half_turns_of_sum(a, width);
    const double_double whole = half_turns_between(start, width * inverse_pi_dd(), end);
    // The ends lie in half-turns floor(start) and whole + floor(end), and the
    // kinks strictly between are the whole numbers in (start, whole + end).
    const double_double kinks =
        whole + (0.0 < end ? 1.0 : 0.0) + (start < 0.0 ? 1.0 : 0.0) - 1.0;
    kinks_count count;
    count.inside = std::fmax(kinks.to_double(), 0.0);
    const double reach = std::fabs(a) + std::fabs(width.to_double());
    if (reach <= 1.0) {
        if (std::fabs(end.hi) <= 0x1p-100 * reach) {
            count.slack = rounded_up::product({reach, reach, 0x1p-196});
        }
    } else if (std::fabs(end.hi) <= 0x1p-240) {
        count.slack = 0x1p-476;
    }
    return count;
}

// A double-double of arithmetic on exact doubles (a difference, a quotient):
// within 2^-100 of itself and a few units of the smallest double.
double above(const double_double& v)
{
    return rounded_up::magnitude(v, 0x1p-100, 0x1p-1072);
}

const double one_24th_up = rounded_up::next(1.0 / 24.0);

double whole_count_bound(double width, double kinks, double n)
{
    const double h = width / n;
    return width * h * h / 24.0 + kinks * h * h / 4.0;
}

}  // namespace

// Near the top of the range the division runs on the difference scaled
// down, as a quotient times n may round past the largest double there.
double_double step_of(double a, double b, double n)
{
    const double_double difference = two_difference(b, a);
    if (std::fabs(difference.hi) <= 0x1p1000) {
        return difference / n;
    }
    const double_double scaled =
        double_double(difference.hi * 0x1p-8, difference.lo * 0x1p-8) / n;
    return {scaled.hi * 0x1p8, scaled.lo * 0x1p8};
}

method_error_bound midpoint_error_bound(double a, double b, double n)
{
    if (b < a) {
        return midpoint_error_bound(-a, -b, n);
    }
    method_error_bound bound;
    if (a == b) {
        return bound;  // no width, no error: every part is 0
    }
    const double samples = midpoint_samples(n);
    const double_double h = step_of(a, b, n);
    // For a whole count the rectangles end at b; the product could round
    // past the largest double when b - a is near it.
    const double_double covered = samples == 0.0 ? double_double(0.0)
                                  : samples == n ? two_difference(b, a)
                                                 : samples * h;
    const double step = above(h);
    // c - a exactly where it is a double (b - a for a whole count).
    const double width = covered.lo == 0.0 && samples == n ? covered.hi : above(covered);
    const kinks_count kinks = width == 0.0 ? kinks_count{} : kinks_inside(a, covered);
    bound.kink_count = kinks.inside;
    bound.curvature = std::fmin(rounded_up::product({width, step, step, one_24th_up}), width);
    bound.kinks = std::fmin(rounded_up::product({bound.kink_count, step, step, 0.25}), width);
    if (samples != n) {
        bound.overhang = samples == 0.0 ? -exact_area(a, b)
                                        : exact_area_from(b, (samples - n) * h);
    }
    // The overhang is an area: to 2^-86 of itself and 2^-1070 (exact_values.hpp).
    const double overhang = rounded_up::magnitude(bound.overhang, 0x1p-80, 0x1p-1069);
    // S and A both lie between 0 and the widths they cover, c - a and b - a:
    // |S - A| is at most the larger, which keeps the total finite where the
    // parts' rounded-up sum steps past the largest double.
    const double_double range = two_difference(b, a);
    const double most = std::fmax(width, range.lo == 0.0 ? range.hi : above(range));
    bound.total = std::fmin(
        rounded_up::sum(
            rounded_up::sum(std::fmin(rounded_up::sum(bound.curvature, bound.kinks), width),
                            bound.overhang == 0.0 ? 0.0 : overhang),
            kinks.slack),
        most);
    return bound;
}

double smallest_count_within(double a, double b, double tolerance)
{
    if (!(tolerance > 0.0) || !(a <= b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double width = b - a;
    const double kinks = kinks_inside(a, two_difference(b, a)).inside;
    // The bound is width^2 (width / 24 + kinks / 4) / n^2: solve, then mend the
    // rounding of the square root by a step either way.
    double n = std::ceil(width * std::sqrt((width / 24.0 + kinks / 4.0) / tolerance));
    if (!(n <= 0x1p52)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    n = std::fmax(n, 1.0);
    while (n > 1.0 && whole_count_bound(width, kinks, n - 1.0) <= tolerance) {
        n -= 1.0;
    }
    while (whole_count_bound(width, kinks, n) > tolerance) {
        n += 1.0;
    }
    return n;
}

}  // namespace calkowanie
