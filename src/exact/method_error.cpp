// The method's error S - A of the midpoint rule for |sin x|, worked out as a
// number of its own.  S and A agree to about h^2 / 24 of themselves, so
// their difference, each good to 2^-86, is noise once h is below about
// 2^-20; here it is written as a sum of terms that are each small, and
// each known to their own relative accuracy.
//
// One cell [m - s, m + s] (h = 2 s) on which sin keeps its sign:
//     integral of |sin| = |cos(m - s) - cos(m + s)| = 2 |sin m| sin s,
// so the rectangle is exactly
//     h |sin m| = (s / sin s) times the cell's area,
// and its error is rho(s) times the area, rho(s) = s / sin s - 1 > 0.
//
// A cell holding a multiple of pi, j pi = m - d with |d| < s (for h < pi a
// cell holds at most one): with t = x - j pi the area is
// (1 - cos(s + d)) + (1 - cos(s - d)) = 2 - 2 cos s cos d, the rectangle
// 2 s |sin d|, and the rectangle less (s / sin s) times the area is
//     (2 s / sin s) (sin s |sin d| + cos s cos d - 1)
//   = (2 s / sin s) (cos(s - |d|) - 1)
//   = -4 (1 + rho) sin^2(e / 2),   e = s - |d|,
// e being how far the multiple lies from the nearer edge of its cell.  A
// multiple on an edge (e = 0) adds nothing.  Summed over the N cells of
// [a, c], c = a + N h:
//
//   S - A = rho A_c  -  4 (1 + rho) sum over the kinks of sin^2(e / 2)
//         + (A_c - A),
//
// A_c the area over [a, c], and A_c - A the integral from b to c, the
// overhang of a fractional count (0 for a whole count), worked out as an area
// of its own (exact_area_from), never as a difference.
//
// rho = (s - sin s) / sin s = t u / v with t = s^2 and the series
//     u = (s - sin s) / s^3 = 1/3! - t/5! + t^2/7! - ...,
//     v = sin s / s         = 1    - t/3! + t^2/5! - ...,
// for s <= 1/2 (t <= 1/4) each term below the one before by a factor of 20
// or more, so nothing cancels, and 16 terms reach below 2^-120.  The
// factors are taken apart into a power of two and a fraction (frexp, exact)
// and the power put back at the end, so that s^2 A_c keeps its bits however
// small s is: the result is rounded once into the subnormals, where it
// falls there, not lost to an underflow on the way.
//
// The kinks' e come from the walk over the rule's points (midpoint_points.cpp):
// at each multiple of pi between two points the angle of the point past it
// is known exactly, and the edge between the two lies half a step before
// it.  The walk costs no more than the exact sum, and is the same walk.
//
// Accuracy: each term within 2^-84 of itself (A_c and the overhang to 2^-86,
// rho to 2^-100, each sin^2 to 2^-100 and its e to 2^-104 of the step), so
// the sum is within 2^-84 of the sum of the terms' sizes, and 2^-1068 where
// the terms are subnormal.  That is full relative accuracy unless the terms
// cancel to below 2^-30 of themselves, which the curvature and the kinks
// can do only by a coincidence of the limits.  For steps above 1 (where a
// cell may hold two kinks and the walk's angles are taken modulo pi) S - A
// is at least about 1/24 of the area unless it cancels by such a
// coincidence, and it is taken as the difference, within 2^-85 of S + A.
//
// The trapezoid's and Simpson's errors are worked out the same way, their
// cells' (pairs') ratios of value to area from series and their kinks from
// the same walk; the derivation is in doc/design/rules.md, "Errors".
#include "calkowanie/exact_values.hpp"

#include "exact_parts.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

// A double-double as m 2^e, m's leading part in [1/2, 1): exact.
struct scaled {
    double_double m;
    int e = 0;
};

scaled scaled_of(const double_double& v)
{
    scaled out;
    if (v.hi == 0.0) {
        return out;
    }
    const double hi = std::frexp(v.hi, &out.e);
    out.m = double_double(hi, std::ldexp(v.lo, -out.e));
    return out;
}

double_double unscaled(const double_double& m, int e)
{
    return {std::ldexp(m.hi, e), std::ldexp(m.lo, e)};
}

// u = (s - sin s) / s^3 and v = sin s / s for t = s^2 <= 1/4, by Horner's
// rule from the smallest term.
struct sine_series {
    double_double u;
    double_double v;
};

sine_series series_of(const double_double& t)
{
    constexpr int terms = 16;
    // 1 / k! for k = 0 .. 2 terms + 1.
    double_double inverse_factorial[2 * terms + 2];
    inverse_factorial[0] = 1.0;
    for (int k = 1; k < 2 * terms + 2; ++k) {
        inverse_factorial[k] = inverse_factorial[k - 1] / static_cast<double>(k);
    }
    sine_series out;
    out.u = 0.0;
    out.v = 0.0;
    for (int k = terms - 1; k >= 0; --k) {
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        out.u = out.u * t + sign * inverse_factorial[2 * k + 3];
        out.v = out.v * t + sign * inverse_factorial[2 * k + 1];
    }
    return out;
}

constexpr double largest_fine_step = 1.0;

// a < b, both finite, and a count with points.
double_double fine_step_error(double a, double b, double n, const double_double& h,
                              const kink_sums& kinks)
{
    const double samples = midpoint_samples(n);
    const bool whole = samples == n;
    const double_double covered_area =
        whole ? exact_area(a, b) : exact_area_from(a, samples * h);
    const double_double overhang = whole ? double_double(0.0) : exact_area_from(b, (samples - n) * h);
    const double_double s = h * 0.5;
    const sine_series series = series_of(s * s);
    const double_double ratio = series.u / series.v;  // rho / s^2
    const scaled s_scaled = scaled_of(s);
    const scaled area_scaled = scaled_of(covered_area);
    const double_double curvature =
        unscaled(s_scaled.m * s_scaled.m * ratio * area_scaled.m, 2 * s_scaled.e + area_scaled.e);
    const double_double rho = unscaled(s_scaled.m * s_scaled.m * ratio, 2 * s_scaled.e);
    const double_double kink_part = -4.0 * (1.0 + rho) * kinks.squares;
    return curvature + kink_part + overhang;
}

// The trapezoid's and Simpson's ratios less 1, as  t^2 (or t) times series
// in t over v = sin s / s, with the coefficients of
//     s cos s - sin s            = s^3 sum_{k>=1} (-1)^k 2k / (2k+1)! t^(k-1),
//     2 h + h cos h - 3 sin h    = h^5 sum_{k>=2} (-1)^k (2k-2) / (2k+1)! t^(k-2),
// (t = s^2, t = h^2), each term below the one before by a factor of 20 or
// more for t <= 1/4: the series' first 16 terms reach below 2^-120.
double_double trapezoid_series(const double_double& t)
{
    constexpr int terms = 16;
    double_double inverse_factorial = 1.0;  // 1 / (2k+1)!, from k = 1
    double_double coefficient[terms];
    for (int k = 1; k <= terms; ++k) {
        inverse_factorial = inverse_factorial / static_cast<double>((2 * k) * (2 * k + 1));
        coefficient[k - 1] = (k % 2 == 0 ? 1.0 : -1.0) * (2.0 * k) * inverse_factorial;
    }
    double_double w = 0.0;
    for (int k = terms - 1; k >= 0; --k) {
        w = w * t + coefficient[k];
    }
    return w;
}

double_double simpson_series(const double_double& t)
{
    constexpr int terms = 16;
    double_double inverse_factorial = double_double(1.0) / 6.0;  // 1 / (2k+1)!, from k = 2
    double_double coefficient[terms];
    for (int k = 2; k < terms + 2; ++k) {
        inverse_factorial = inverse_factorial / static_cast<double>((2 * k) * (2 * k + 1));
        coefficient[k - 2] = (k % 2 == 0 ? 1.0 : -1.0) * (2.0 * k - 2.0) * inverse_factorial;
    }
    double_double z = 0.0;
    for (int k = terms - 1; k >= 0; --k) {
        z = z * t + coefficient[k];
    }
    return z;
}

// x^power times m, x > 0, with x's power of two taken apart so that a tiny
// x^power m keeps its bits (fine_step_error).
double_double power_times(const double_double& x, int power, const double_double& m)
{
    const scaled xs = scaled_of(x);
    const scaled ms = scaled_of(m);
    double_double product = ms.m;
    for (int i = 0; i < power; ++i) {
        product = product * xs.m;
    }
    return unscaled(product, power * xs.e + ms.e);
}

// The largest steps taken: s = h / 2 <= 1/2 for the trapezoid, h <= 1/2 for
// Simpson, so that t <= 1/4; the walk needs cells below pi / 2.
constexpr double largest_trapezoid_step = 1.0;
constexpr double largest_simpson_step = 0.5;

}  // namespace

// T - A = rho A + sum over the kinks of (2 h sin(e/2) cos(e/2) - 4 (1 + rho)
// sin^2(e/2)), rho = (h/2) cot(h/2) - 1; doc/design/rules.md.
double_double trapezoid_method_error(double a, double b, double n)
{
    const double_double h = step_of(a, b, n);
    if (!(h.hi <= largest_trapezoid_step)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    kink_sums kinks;
    if (std::isnan(midpoint_sum_and_kinks(a, b, n, &kinks).hi)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double_double s = h * 0.5;
    const double_double t = s * s;
    const double_double ratio = trapezoid_series(t) / series_of(t).v;  // rho / s^2
    const double_double rho = power_times(s, 2, ratio);
    const double_double curvature = power_times(s, 2, ratio * exact_area(a, b));
    return curvature + 2.0 * h * kinks.products - 4.0 * (1.0 + rho) * kinks.squares;
}

// S - A = rho A + sum over the kinks of the pairs of ((4 h / 3) sin(e/2)
// cos(e/2) - 4 (1 + rho) sin^2(e/2)), rho = h (2 + cos h) / (3 sin h) - 1.
double_double simpson_method_error(double a, double b, double n)
{
    const double_double h = step_of(a, b, n);
    if (!(h.hi <= largest_simpson_step)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    kink_sums kinks;
    if (std::isnan(midpoint_sum_and_kinks(a, b, n * 0.5, &kinks).hi)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double_double t = h * h;
    const double_double ratio = simpson_series(t) / (3.0 * series_of(t).v);  // rho / h^4
    const double_double rho = power_times(h, 4, ratio);
    const double_double curvature = power_times(h, 4, ratio * exact_area(a, b));
    return curvature + 4.0 * h * kinks.products / 3.0 - 4.0 * (1.0 + rho) * kinks.squares;
}

rule_values exact_midpoint_sum_and_error(double a, double b, double n)
{
    rule_values values;
    if (std::isnan(a) || std::isnan(b) || std::isnan(n) || !std::isfinite(a) ||
        !std::isfinite(b) || a == b || midpoint_samples(n) == 0.0) {
        values.sum = exact_midpoint_sum(a, b, n);
        values.method_error = values.sum - exact_area(a, b);
        return values;
    }
    if (b < a) {
        // Both are odd in the mirror: S(a, b) = -S(-a, -b), A likewise.
        const rule_values mirrored = exact_midpoint_sum_and_error(-a, -b, n);
        return {-mirrored.sum, -mirrored.method_error};
    }
    const double_double h = step_of(a, b, n);
    if (!(h.hi <= largest_fine_step)) {
        values.sum = exact_midpoint_sum(a, b, n);
        values.method_error = values.sum - exact_area(a, b);
        return values;
    }
    kink_sums kinks;
    values.sum = midpoint_sum_and_kinks(a, b, n, &kinks);
    if (std::isnan(values.sum.hi)) {
        values.method_error = values.sum;
        return values;
    }
    values.method_error = fine_step_error(a, b, n, h, kinks);
    return values;
}

}  // namespace calkowanie
