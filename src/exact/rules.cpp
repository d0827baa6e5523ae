// The rules' exact values, errors and bounds (rules.hpp).  The derivation of
// each bound, in full, is in doc/design/rules.md; in short, for a step
// h < pi (2 h < pi for Simpson), so that no subinterval (pair of them) holds
// two multiples of pi, and with K the multiples of pi strictly inside (a, b):
//
//   trapezoid   |E| <= (b - a) h^2 / 12 + K h^2 / 4
//   left, right |E| <= the trapezoid's + (h/2) |f(a) - f(b)|
//   Simpson     |E| <= (b - a) h^4 / 180 + K (h^2 / 3 + h^4 / 36)
//
// The smooth parts are the textbook's (|f''|, |f''''| <= 1); near a kink at
// j pi, f = |t| + r(t) with t = x - j pi and r(t) = sgn(t) (sin t - t), whose
// r'' = -|sin t| is continuous and Lipschitz: r obeys the smooth bound of
// the trapezoid rule, and Simpson's third-order one (h^4 / 36 a pair), while
// |t| alone costs at most h^2 / 4 (trapezoid, always over) or h^2 / 3
// (Simpson) a kink.  The left sum is the trapezoid's plus (h/2) (f(a) -
// f(b)), the right sum the trapezoid's less it.  Each total is cut to
// b - a: every rule here has positive weights summing to b - a, and f lies
// in [0, 1], so the value and the area both lie in [0, b - a].
#include "calkowanie/rules.hpp"

#include "calkowanie/exact_values.hpp"

#include "exact_parts.hpp"
#include "half_turns.hpp"
#include "midpoint_points.hpp"
#include "rounded_up.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

constexpr double largest_count = 0x1p52;

// The progression a + (first + stride k) h, k < count, of a rule whose
// points are a + k h.  The points come from the midpoint machinery with
// half the count: its half step (b - a) / (2 (n / 2)) is h itself, kept as
// an exact expansion, and its first point a + h; the angle of h is that
// point's angle less a's, exactly (fractions are added modulo 1 exactly).
class rule_points {
public:
    rule_points(double a, double b, double n)
        : a_(a), points_(a, b, n * 0.5), h_(points_.width_step() * 0.5)
    {
        const point_progression one = points_.progression(1.0);
        near_zero_ = one.near_zero;
        if (!near_zero_) {
            a_angle_ = turn_fraction::of(a);
            h_angle_ = one.first - a_angle_;
        }
    }

    const double_double& step() const { return h_; }

    // sum over k < count of |sin(a + (first + stride k) h)|.
    double_double sum(double first, unsigned stride, double count) const
    {
        point_progression p;
        p.count = count;
        p.near_zero = near_zero_;
        if (near_zero_) {
            p.first_point = a_ + first * h_;
            p.step_point = static_cast<double>(stride) * h_;
        } else {
            p.first = a_angle_ + h_angle_.times(static_cast<std::uint64_t>(first));
            p.step = h_angle_.times(stride);
        }
        return sum_of_abs_sines(p);
    }

private:
    double a_;
    midpoint_points points_;
    double_double h_;
    bool near_zero_ = false;
    turn_fraction a_angle_;
    turn_fraction h_angle_;
};

double_double abs_sine(double x)
{
    return abs(sin_half_turns(centred_half_turns(x)));
}

// A double-double of exact doubles' arithmetic (a difference, a quotient),
// or a value of the sums, raised past its accuracy.
double above(const double_double& v)
{
    return rounded_up::magnitude(v, 0x1p-80, 0x1p-1069);
}

// Multiples of pi strictly inside (a, b), a < b, from the ends' centred
// angles.  The ends are doubles, whose side of a multiple of pi the angles
// always tell (none but 0 is a double, and a double x >= 1 lies at least
// about 2^-61 from every multiple).
double kinks_inside(double a, double b)
{
    const double_double start = centred_half_turns(a);
    const double_double end = centred_half_turns(b);
    const double_double whole =
        half_turns_between(start, two_difference(b, a) * inverse_pi_dd(), end);
    const double_double kinks =
        whole + (0.0 < end ? 1.0 : 0.0) + (start < 0.0 ? 1.0 : 0.0) - 1.0;
    return std::fmax(kinks.to_double(), 0.0);
}

const double one_3rd_up = rounded_up::next(1.0 / 3.0);
const double one_12th_up = rounded_up::next(1.0 / 12.0);
const double one_36th_up = rounded_up::next(1.0 / 36.0);
const double one_180th_up = rounded_up::next(1.0 / 180.0);

// The largest steps for which the kink analysis holds: a subinterval below
// pi holds one multiple of pi at most, a pair of them below pi too.  Taken
// a little below pi, so that a step within its rounding of pi counts as
// beyond.
constexpr double pi_below = 3.1415926535;

rule_refusal refusal_of(rule which, double a, double b, double n)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(n) ||
        !std::isfinite(b - a)) {
        return rule_refusal::not_finite;
    }
    if (which == rule::midpoint) {
        if (midpoint_samples(n) == 0.0) {
            return rule_refusal::too_small_count;
        }
        return midpoint_samples(n) > largest_count ? rule_refusal::too_large_count
                                                   : rule_refusal::none;
    }
    if (!(n >= 1.0)) {
        return n > 0.0 ? rule_refusal::fractional_count : rule_refusal::too_small_count;
    }
    if (n > largest_count) {
        return rule_refusal::too_large_count;
    }
    if (std::floor(n) != n) {
        return rule_refusal::fractional_count;
    }
    if (which == rule::simpson && std::fmod(n, 2.0) != 0.0) {
        return rule_refusal::odd_count;
    }
    return rule_refusal::none;
}

// The rule on a < b, its value and its bound's parts.
void forward_rule(rule_result& r, double a, double b, double n)
{
    if (r.which == rule::midpoint) {
        r.value = exact_midpoint_sum(a, b, n);
        const method_error_bound bound = midpoint_error_bound(a, b, n);
        r.error_bound = bound.total;
        r.curvature = bound.curvature;
        r.kinks = bound.kinks;
        r.kink_count = bound.kink_count;
        return;
    }
    const rule_points points(a, b, n);
    const double_double& h = points.step();
    const double_double fa = abs_sine(a);
    const double_double fb = abs_sine(b);
    switch (r.which) {
    case rule::left:
        r.value = h * points.sum(0.0, 1, n);
        break;
    case rule::right:
        r.value = h * points.sum(1.0, 1, n);
        break;
    case rule::trapezoid:
        r.value = h * (points.sum(1.0, 1, n - 1.0) + 0.5 * (fa + fb));
        break;
    case rule::simpson: {
        const double pairs = n * 0.5;
        const double_double odd = points.sum(1.0, 2, pairs);
        const double_double even = points.sum(2.0, 2, pairs - 1.0);
        r.value = (h / 3.0) * (fa + fb + 4.0 * odd + 2.0 * even);
        break;
    }
    case rule::midpoint:
        break;
    }

    const double_double difference = two_difference(b, a);
    const double width = difference.lo == 0.0 ? difference.hi : above(difference);
    const double step = above(h);
    r.kink_count = kinks_inside(a, b);
    const double limit = r.which == rule::simpson ? pi_below * 0.5 : pi_below;
    if (!(step < limit)) {
        // A subinterval (or pair) may hold two kinks: only the range's bound.
        r.curvature = width;
        r.error_bound = width;
        return;
    }
    if (r.which == rule::simpson) {
        r.curvature = rounded_up::product({width, step, step, step, step, one_180th_up});
        r.kinks = rounded_up::sum(
            rounded_up::product({r.kink_count, step, step, one_3rd_up}),
            rounded_up::product({r.kink_count, step, step, step, step, one_36th_up}));
    } else {
        r.curvature = rounded_up::product({width, step, step, one_12th_up});
        r.kinks = rounded_up::product({r.kink_count, step, step, 0.25});
        if (r.which != rule::trapezoid) {
            r.end_term = rounded_up::product({step, above(fa - fb), 0.5});
        }
    }
    r.curvature = std::fmin(r.curvature, width);
    r.kinks = std::fmin(r.kinks, width);
    double total = rounded_up::sum(rounded_up::sum(r.curvature, r.kinks), r.end_term);
    if (r.which == rule::left || r.which == rule::right) {
        // |f| is 1-Lipschitz, kinks and all: h^2 / 2 a subinterval.
        total = std::fmin(total, rounded_up::product({width, step, 0.5}));
    }
    r.error_bound = std::fmin(total, width);
}

// The rule's value less the area, a < b (or any order for the midpoint
// rule), as a number of its own where the step is fine (method_error.cpp):
// the value and the area agree to about h^2 of themselves (h^4 for
// Simpson), so their difference is noise once that nears their 2^-86.  NaN
// where the difference is to be taken.  The left sum
// is the trapezoid's plus (h/2) (f(a) - f(b)), the right sum less it.
double_double method_error_of(rule which, double a, double b, double n)
{
    switch (which) {
    case rule::simpson:
        return simpson_method_error(a, b, n);
    case rule::trapezoid:
        return trapezoid_method_error(a, b, n);
    case rule::left:
    case rule::right: {
        const double_double end_part =
            step_of(a, b, n) * 0.5 * (abs_sine(a) - abs_sine(b));
        const double_double trapezoid = trapezoid_method_error(a, b, n);
        return which == rule::left ? trapezoid + end_part : trapezoid - end_part;
    }
    case rule::midpoint:
        return exact_midpoint_sum_and_error(a, b, n).method_error;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

rule mirrored(rule which)
{
    return which == rule::left ? rule::right : which == rule::right ? rule::left : which;
}

}  // namespace

std::string_view rule_key(rule which)
{
    switch (which) {
    case rule::left:
        return "left";
    case rule::right:
        return "right";
    case rule::midpoint:
        return "midpoint";
    case rule::trapezoid:
        return "trapezoid";
    case rule::simpson:
        return "simpson";
    }
    return "";
}

rule_result rule_value(rule which, double a, double b, double n, const double_double& area)
{
    rule_result r;
    r.which = which;
    r.refusal = refusal_of(which, a, b, n);
    if (r.refused()) {
        return r;
    }
    if (a == b) {
        return r;  // no width: every value, error and bound is 0
    }
    if (b < a && which != rule::midpoint) {
        // Taken backwards, h < 0: the points a + k h are the mirrored range's
        // read from its far end, so the left sum is the right sum of [b, a]
        // negated, and the others are their own mirror.  The midpoint rule
        // takes reversed limits itself (exact_midpoint_sum).
        r = rule_value(mirrored(which), b, a, n, -area);
        r.which = which;
        r.value = -r.value;
        r.error = -r.error;
        return r;
    }
    forward_rule(r, a, b, n);
    r.error = r.value - area;
    // The difference is within 2^-84 of the larger of the two: while it is
    // 2^-40 of them or more, that is 2^-44 of itself, and it is kept (its
    // bits as ever, at no further cost).  Below, it would lose its digits,
    // and the error is worked out as a number of its own.
    const double larger = std::fmax(std::fabs(r.value.hi), std::fabs(area.hi));
    if (std::fabs(r.error.hi) < 0x1p-40 * larger) {
        const double_double own = method_error_of(which, a, b, n);
        if (!std::isnan(own.hi)) {
            r.error = own;
        }
    }
    return r;
}

std::array<rule_result, 5> every_rule_value(double a, double b, double n)
{
    const double_double area = exact_area(a, b);
    std::array<rule_result, 5> results;
    for (std::size_t i = 0; i < every_rule.size(); ++i) {
        results[i] = rule_value(every_rule[i], a, b, n, area);
    }
    return results;
}

}  // namespace calkowanie
