// The bound on the loop's rounding, |E - S| for the estimate E and the exact
// midpoint sum S, and the count a tolerance asks for once that rounding is
// counted.
//
// The loop (calkowanie.hpp) is  h' = fl((b - a) / n);  x = fl(a + h'/2);
// while (b > x) { s = fl(s + fl(funkcja(x) * h'));  x = fl(x + h'); }.
// Its points x_0 .. x_{N-1} are exact doubles, and the run's description
// (midpoint_run.hpp) lists them: stretches of x = first + i step, every
// operation exact.  They are not the rule's points y_k = a + (k + 1/2) h
// (h = (b - a) / n a real number): h' is rounded, each x += h' rounds, and
// where the points drift far enough the loop ends with another number of
// samples N than the rule's M.  Split the rounding at
//
//     T = h' * sum over k < N of |sin x_k|   (real arithmetic, the loop's points)
//
// E - S = (E - T) + (T - S).
//
// T - S is the drift, the step's rounding and a changed count together.  T is
// a sum of |sin| over progressions of exact doubles, and S over the rule's
// progression, both worked out by the closed forms of midpoint_points.hpp to
// 2^-86 of themselves (exact_values.hpp); their difference is taken as it is,
// and the two accuracies are added to the bound (with room: 2^-80 of each).
//
// E - T is floating-point rounding alone, with u = 2^-53 and every operation
// rounded to nearest.  With s_k = |sin x_k|:
//   funkcja is correctly rounded:  f_k = s_k (1 + e1) + t1,  |e1| <= u,
//   the product:                   p_k = f_k h' (1 + e2) + t2,  |e2| <= u,
// where t1, t2 (|t| <= 2^-1075) are the absolute rounding among the
// subnormals, so that
//   |p_k - s_k h'| <= (2u + u^2) s_k h' + 2^-1075 (1 + h' (1 + u)),
// and over the N terms  |sum p_k - T| <= (2u + u^2) T + N 2^-1075 (1 + h' (1 + u)).
// The sum: each s = fl(s + p) is (s + p) / (1 + d), |d| <= u (an addition
// whose result is subnormal is exact), so it errs by at most u times its
// result; the terms are not negative, so every partial sum is at most E, and
// the first addition (to 0) is exact:  |E - sum p_k| <= (N - 1) u E.
//
// In all, for the run as it went:
//   |E - S| <= (N - 1) u E + (2u + u^2) T + N 2^-1075 (1 + h' (1 + u))
//              + |T - S| + 2^-80 (T + S) + accuracy terms of T and S,
// every part rounded up (rounded_up.hpp).  The bound is tight where the drift
// dominates (|T - S| is taken as it is); elsewhere its sum term (N - 1) u E
// stands for the worst case of N roundings, which a run seldom meets.
//
// Before a run (--tolerance chooses a count before there is an estimate)
// neither E nor T is known, and working T out for every count tried would
// cost too much; a bound from the run's description alone takes their place:
//   |T - S| <= |h' - h| M + h' sum over k < min(N, M) of |x_k - y_k| + h' |N - M|,
// since |sin| moves no more than its argument and is at most 1; on a stretch
// of the run x_k - y_k = alpha + i beta is linear in i, so |x_k - y_k| is
// convex and its sum over the stretch's L points is at most L times the mean
// of its first and last values.  Then
//   T <= S + that,  S <= the true area plus the rule's bound,
//   sum p_k <= (1 + u)^2 T + N 2^-1075 (1 + h' (1 + u)),
//   E <= sum p_k (1 + u)^(N - 1) <= sum p_k (1 + 2 (N - 1) u)  for (N - 1) u <= 1/2
// (each addition is also (s + p) (1 + d), |d| <= u, and e^x <= 1 + 2x there),
// and these go into the bound above in place of E, T and |T - S|.
#include "calkowanie/exact_values.hpp"

#include "calkowanie/midpoint_run.hpp"
#include "midpoint_points.hpp"
#include "rounded_up.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace calkowanie {

namespace {

constexpr double unit = 0x1p-53;
constexpr double infinity = std::numeric_limits<double>::infinity();

// 1 + h' (1 + u), rounded up: the subnormal roundings' factor per term.
double subnormal_factor(double step)
{
    return rounded_up::sum(1.0, rounded_up::product({step, 1.0 + 0x1p-52}));
}

// What the exact sums T and S may be off by (exact_values.hpp), with room:
// 2^-80 of the value, 2^-1068, and where the points are reduced (beyond
// [-1, 1]) 2^-180 of the width of the points' steps.
double accuracy_of(double value, double samples, double step, bool near_zero)
{
    const double placement =
        near_zero ? 0.0 : rounded_up::product({samples, std::fabs(step), 0x1p-180});
    return rounded_up::sum(
        rounded_up::sum(rounded_up::product({std::fabs(value), 0x1p-80}), placement),
        0x1p-1068);
}

// The floating-point part, |E - T|, for N samples of step h'.
double float_part(double samples, double step, double estimate, double loop_sum)
{
    const double sum_term =
        rounded_up::product({std::fmax(samples - 1.0, 0.0), unit, estimate});
    const double term_roundings = rounded_up::product({0x1p-52 + 0x1p-104, loop_sum});
    const double subnormals =
        rounded_up::product({samples, 0x1p-1074, 0.5, subnormal_factor(step)});
    return rounded_up::sum(rounded_up::sum(sum_term, term_roundings), subnormals);
}

// A bound on |T - S| from the run's description alone (see above).
double drift_bound(const midpoint_run& run, const double_double& h)
{
    const double a = run.a();
    const double samples = static_cast<double>(run.loop_samples());
    const double rule_samples = run.rule_samples();
    const double common = std::fmin(samples, rule_samples);
    // h as a double-double is within 2^-104 of h.
    const double step_error =
        rounded_up::sum(rounded_up::magnitude(run.step() - h, 0x1p-100, 0x1p-1072),
                        rounded_up::product({std::fabs(h.hi), 0x1p-103}));
    double moved = 0.0;  // the sum of |x_k - y_k| over k < common
    for (const point_stretch& stretch : run.stretches()) {
        const double begin = static_cast<double>(stretch.begin);
        if (!(begin < common)) {
            break;
        }
        const double length = std::fmin(static_cast<double>(stretch.count), common - begin);
        // x_k - y_k = alpha + i beta for the stretch's points i < length:
        // alpha = x_begin - y_begin, beta = step - h.  |alpha + i beta| is
        // convex in i, so its sum is at most length times the mean of the
        // ends, c0 and c1.  They are worked out as double-doubles, within
        // 2^-98 of the sizes they are made from, then rounded once.
        const double_double alpha = two_difference(stretch.first, a) - (begin + 0.5) * h;
        const double_double last = alpha + (length - 1.0) * (stretch.step - h);
        const double ends =
            rounded_up::sum(std::fabs(alpha.to_double()), std::fabs(last.to_double()));
        const double size = rounded_up::sum(
            rounded_up::sum(std::fabs(stretch.first - a),
                            rounded_up::product({begin + length, std::fabs(h.hi)})),
            rounded_up::product({length, std::fabs(stretch.step)}));
        const double mean = rounded_up::sum(rounded_up::product({ends, 0.5 + 0x1p-52}),
                                            rounded_up::product({size, 0x1p-96}));
        moved = rounded_up::sum(moved, rounded_up::product({length, mean}));
    }
    const double more_or_fewer = std::fabs(samples - rule_samples);
    return rounded_up::sum(
        rounded_up::sum(rounded_up::product({step_error, rule_samples}),
                        rounded_up::product({run.step(), moved})),
        rounded_up::product({run.step(), more_or_fewer}));
}

// Whether the loop's points are the rule's, a + (k + 1/2) h, every one: h is
// a double, and each stretch starts on the rule's point and steps by h.
bool points_are_the_rules(const midpoint_run& run)
{
    const double_double step_times_count = dd_detail::two_product(run.step(), run.n());
    if (!(step_times_count == two_difference(run.b(), run.a())) ||
        static_cast<double>(run.loop_samples()) != run.rule_samples()) {
        return false;
    }
    for (const point_stretch& stretch : run.stretches()) {
        const double offset = static_cast<double>(stretch.begin) + 0.5;
        if ((stretch.count > 1 && stretch.step != run.step()) ||
            !(two_difference(stretch.first, run.a()) ==
              dd_detail::two_product(offset, run.step()))) {
            return false;
        }
    }
    return true;
}

// (b - a) / n to double-double accuracy, as midpoint_points takes it.
double_double rule_step(double a, double b, double n)
{
    return midpoint_points(a, b, n).width_step();
}

}  // namespace

loop_points_sum loop_exact_sum(const midpoint_run& run, const double_double& rule_sum)
{
    loop_points_sum loop;
    if (!(run.a() < run.b())) {
        return loop;
    }
    loop.step = run.step();
    loop.near_zero = std::fmax(std::fabs(run.a()), std::fabs(run.b())) <= 1.0;
    if (run.stalls()) {
        loop.samples = std::numeric_limits<double>::quiet_NaN();
        return loop;
    }
    loop.samples = static_cast<double>(run.loop_samples());
    if (points_are_the_rules(run)) {
        // No drift and no rounded step: T is S.
        loop.sum = rule_sum;
        return loop;
    }
    double_double sines = 0.0;
    for (const point_stretch& stretch : run.stretches()) {
        sines = sines + sum_of_abs_sines(progression_of_doubles(
                            stretch.first, stretch.step, static_cast<double>(stretch.count)));
    }
    loop.sum = run.step() * sines;
    return loop;
}

double loop_rounding_bound(const loop_points_sum& loop, double estimate,
                           const double_double& exact_sum, double rule_samples,
                           double rule_step_size)
{
    if (!(loop.samples >= 0.0) || !std::isfinite(estimate)) {
        return infinity;
    }
    const double loop_sum = std::fabs(loop.sum.to_double());
    const double rule_sum = std::fabs(exact_sum.to_double());
    const double difference = rounded_up::magnitude(abs(loop.sum) - abs(exact_sum), 0x1p-100, 0.0);
    const double accuracy =
        rounded_up::sum(accuracy_of(loop_sum, loop.samples, loop.step, loop.near_zero),
                        accuracy_of(rule_sum, rule_samples, rule_step_size, loop.near_zero));
    return rounded_up::sum(
        rounded_up::sum(float_part(loop.samples, loop.step, std::fabs(estimate),
                                   rounded_up::sum(loop_sum, accuracy)),
                        difference),
        accuracy);
}

double loop_rounding_bound_before_run(const midpoint_run& run, double rule_sum)
{
    if (!(run.a() < run.b())) {
        return 0.0;
    }
    if (run.stalls() || run.loop_samples() == 0) {
        return infinity;
    }
    const double samples = static_cast<double>(run.loop_samples());
    const double_double h = rule_step(run.a(), run.b(), run.n());
    const double drift = drift_bound(run, h);
    // T <= S + |T - S|; sum p_k; E (see above).
    const double loop_sum = rounded_up::sum(rule_sum, drift);
    const double terms = rounded_up::sum(
        rounded_up::product({loop_sum, 1.0 + 0x1p-51}),
        rounded_up::product({samples, 0x1p-1074, 0.5, subnormal_factor(run.step())}));
    const double growth = rounded_up::product({std::fmax(samples - 1.0, 0.0), 2.0 * unit});
    if (!(growth <= 1.0)) {
        return infinity;
    }
    const double estimate = rounded_up::product({terms, rounded_up::sum(1.0, growth)});
    const double accuracy = accuracy_of(rule_sum, run.rule_samples(), h.hi,
                                        std::fmax(std::fabs(run.a()), std::fabs(run.b())) <= 1.0);
    return rounded_up::sum(
        rounded_up::sum(float_part(samples, run.step(), estimate, loop_sum), drift), accuracy);
}

tolerance_choice count_for_tolerance(double a, double b, double tolerance, bool exact_sum)
{
    tolerance_choice choice;
    if (!(tolerance > 0.0) || !(a <= b)) {
        return choice;
    }
    const double area = std::fabs(exact_area(a, b).to_double());
    // The total bound at a whole count: the rule's and the rounding's, for
    // the run that count plans.
    const auto total = [&](double n) {
        const double method = midpoint_error_bound(a, b, n).total;
        const double sum = rounded_up::sum(rounded_up::product({area, 1.0 + 0x1p-80}), method);
        const double rounding =
            exact_sum ? exact_sum_rounding_bound(sum)
                      : loop_rounding_bound_before_run(midpoint_run(a, b, n), sum);
        return rounded_up::sum(method, rounding);
    };
    // The rule's bound falls as 1/n^2 and the rounding's grows as n: the
    // total is least near where their slopes meet; found on a grid of
    // counts a part in 64 apart, then the smallest count under T before it.
    double best = 1.0;
    double best_total = total(1.0);
    for (double n = 1.0; n <= 0x1p52; n = std::ceil(n * 1.015625 + 1.0)) {
        const double t = total(n);
        if (t < best_total) {
            best = n;
            best_total = t;
        } else if (t > 4.0 * best_total && !exact_sum) {
            break;
        }
    }
    choice.least_error = best_total;
    choice.least_error_count = best;
    if (!(best_total <= tolerance)) {
        return choice;
    }
    // The smallest count that meets T: the total falls up to `best`, but for
    // the loop not always smoothly (a count whose points drift may stand
    // out), so the search ends on a count checked to meet it.
    double low = 1.0;
    double high = best;
    while (low < high) {
        const double middle = std::floor((low + high) / 2.0);
        if (total(middle) <= tolerance) {
            high = middle;
        } else {
            low = middle + 1.0;
        }
    }
    choice.count = low;
    choice.bound = total(low);
    if (!(choice.bound <= tolerance)) {
        choice.count = best;
        choice.bound = best_total;
    }
    return choice;
}

double exact_sum_rounding_bound(double exact_sum)
{
    // The double-double is within its accuracy of S, and rounding it to a
    // double moves it by at most half a unit more.
    const double sum = std::fabs(exact_sum);
    const double half_unit = (rounded_up::next(sum) - sum) * 0.5;
    return rounded_up::sum(half_unit, rounded_up::sum(rounded_up::product({sum, 0x1p-80}),
                                                      0x1p-1068));
}

}  // namespace calkowanie
