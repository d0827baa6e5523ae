// The bound on the loop's rounding, |estimate - exact midpoint sum|, and the
// count a tolerance asks for once that rounding is counted.
//
// The loop (calkowanie.hpp) is  s += funkcja(x) * h;  x += h;  in doubles.
// With u = 2^-53, N the samples, W = N h the width they cover, S the exact
// midpoint sum and U the spacing of the doubles at the largest point
// (ulp of max(|a|, |b| + |h|)), to first order in u:
//
//   the step:    h' = fl((b - a) / n) = h (1 + d), |d| <= u: every term is
//                scaled by it (u S), and every point moves by (k + 1/2) |h' - h|;
//   the points:  each x += h rounds by at most U / 2, so point k is at most
//                (k + 1) (h u + U / 2) from a + (k + 1/2) h;  |sin| moves no
//                more than its argument, so the terms move by at most
//                h (h u + U / 2) (1 + 2 + ... + N) <= W (h u + U / 2) (N + 1) / 2;
//   the sine:    correctly rounded, at most u |sin| a term: u S;
//   the product: funkcja(x) * h rounds by u a term: u S;
//   the sum:     each s += t rounds by u |s|, and every partial sum is at
//                most S: N u S.
//
// Together R(N) = (N + 3) u S + W (h u + U / 2) (N + 1) / 2, raised by a
// part in 10^6 for the second-order terms, plus N 2^-1074 for products that
// fall among the subnormals, where the rounding is absolute, not relative.
// The loop stops at the first point not below b; the rule's last point lies
// (n - N + 1/2) h below b and the next one (N + 1/2 - n) h past it (h/2 both
// for a whole count).  When the points can drift as far as the nearer of the
// two ((N + 1) (h u + U / 2) >= that), the loop may take one sample more or
// fewer than the rule, and one term, h, is added.  The bound is honest
// and pessimistic: on [0, pi] with 10^9 samples it is 5.7e-7, the rounding
// 5.4e-8.
#include "calkowanie/exact_values.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

constexpr double unit = 0x1p-53;
constexpr double second_order = 1.000001;

constexpr double smallest_subnormal = 0x1p-1074;

// The bound for n samples over `width` with the exact sum at most `sum`;
// `edge` is the distance, in steps, from b to the nearer of the rule's last
// point and the one after it.
double bound_for(double width, double point_ulp, double n, double sum, double edge)
{
    const double h = width / n;
    const double drift = h * unit + point_ulp / 2.0;
    double bound = (n + 3.0) * unit * sum + width * drift * (n + 1.0) / 2.0 +
                   n * smallest_subnormal;
    if ((n + 1.0) * drift >= edge * h) {
        bound += h;
    }
    // The loop's sum (at most n + 1 terms, each at most h raised by a few
    // roundings) and the exact sum (at most the width) both lie in
    // [0, width + 2 h]: their difference never exceeds that, which keeps the
    // bound a finite double for steps so large that the terms above are not.
    const double trivial = std::fmin(width + 2.0 * h, std::numeric_limits<double>::max());
    return std::fmin(bound * second_order, trivial);
}

double point_ulp_of(double a, double b, double h)
{
    const double largest = std::fmax(std::fabs(a), std::fabs(b) + std::fabs(h));
    return std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
}

}  // namespace

double loop_rounding_bound(double a, double b, double n, double exact_sum)
{
    if (b < a) {
        return loop_rounding_bound(-a, -b, n, exact_sum);
    }
    const double samples = midpoint_samples(n);
    const double h = (b - a) / n;
    const double width = samples * h;
    // Both differences are exact: n is below 2^52 where it has a fraction.
    const double edge = std::fmin(n - samples + 0.5, samples + 0.5 - n);
    return bound_for(width, point_ulp_of(a, b, h), samples, std::fabs(exact_sum), edge);
}

tolerance_choice count_for_tolerance(double a, double b, double tolerance, bool exact_sum)
{
    tolerance_choice choice;
    if (!(tolerance > 0.0) || !(a <= b)) {
        return choice;
    }
    const double width = b - a;
    const double area = std::fabs(exact_area(a, b).to_double());
    // The total bound at a whole count: the rule's and the rounding's.
    const auto total = [&](double n) {
        const double method = midpoint_error_bound(a, b, n).total;
        const double sum = area + method;
        const double rounding = exact_sum ? std::fabs(std::nextafter(sum, INFINITY) - sum)
                                          : bound_for(width, point_ulp_of(a, b, width / n), n, sum, 0.5);
        return method + rounding;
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
    if (best_total > tolerance) {
        return choice;
    }
    // The smallest count that meets T: the total falls up to `best`.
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
    return choice;
}

}  // namespace calkowanie
