// The true area.  With x = (m + f) pi, m an integer and f in [0, 1), the
// integral of |sin| from 0 to x is 2m + 1 - cos(f pi).  The difference of two
// such values is written so that nothing cancels:
//   same half-period:   cos(fa pi) - cos(fb pi) = 2 sin((fa + fb) pi / 2) sin((b - a) / 2)
//   k half-periods on:  2 (k - 1) + (1 + cos(fa pi)) + (1 - cos(fb pi))
//                     = 2 (k - 1) + 2 cos^2(fa pi / 2) + 2 sin^2(fb pi / 2)
// every term is then computed to a small relative error, and so is the sum.
#include "calkowanie/exact_values.hpp"

#include "half_turns.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

// The area over `turns` half-turns (turns >= 0) from the point whose fraction
// is `start` to the one whose fraction is `end`.  Both fractions come from
// the limits themselves, exact to about 2^-104 however large they are; the
// turns only give the count of whole half-periods, which their double-double
// holds exactly wherever the fractions still matter.
double_double area_over(const double_double& start, const double_double& turns,
                        const double_double& end)
{
    const double_double whole_turns = nearest_integer(turns - end + start);
    if (whole_turns == 0.0) {
        return 2.0 * sin_half_turns((start + end) * 0.5) * sin_half_turns(turns * 0.5);
    }
    const double_double cos_start = sin_half_turns((1.0 - start) * 0.5);
    const double_double sin_end = sin_half_turns(end * 0.5);
    return 2.0 * (whole_turns - 1.0) + 2.0 * (cos_start * cos_start) + 2.0 * (sin_end * sin_end);
}

// Below this size the area is below 2^-1075: 0 is its double.
constexpr double below_every_double = 0x1p-540;

double_double square(const double_double& v)
{
    return v * v;
}

// The area for a < b, |a|, |b| <= 1, where x / pi needs no reduction and
// keeps its relative accuracy down to the smallest limits.
double_double area_near_zero(double a, double b)
{
    const double_double turns = two_difference(b, a) * inverse_pi_dd();
    const double_double start = a * inverse_pi_dd();
    const double_double end = b * inverse_pi_dd();
    if (a < 0.0 && 0.0 < b) {
        // Over the kink at 0: each side on its own.
        return 2.0 * square(sin_half_turns(-start * 0.5)) + 2.0 * square(sin_half_turns(end * 0.5));
    }
    return abs(2.0 * sin_half_turns((start + end) * 0.5) * sin_half_turns(turns * 0.5));
}

}  // namespace

double_double exact_area(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (a == b) {
        return 0.0;
    }
    if (b < a) {
        return -exact_area(b, a);
    }
    if (a + b < 0.0) {
        // The mirrored range has the same area: one way of working it out for
        // both keeps the two the same to the bit.
        return exact_area(-b, -a);
    }
    if (std::fmax(std::fabs(a), std::fabs(b)) < below_every_double) {
        return 0.0;
    }
    if (std::fabs(a) <= 1.0 && std::fabs(b) <= 1.0) {
        return area_near_zero(a, b);
    }
    double_double turns = two_difference(b, a) * inverse_pi_dd();
    if (!std::isfinite(turns.hi)) {
        // b - a overflows; in half-turns it does not.
        turns = b * inverse_pi_dd() - a * inverse_pi_dd();
    }
    return area_over(half_turns_fraction(a), turns, half_turns_fraction(b));
}

double_double exact_area_from(double x, const double_double& width)
{
    if (width == 0.0) {
        return 0.0;
    }
    // The far end as a double-double x + width: its fraction from the
    // double's and the small part's.
    const double_double end = two_difference(x, -width.hi) + width.lo;
    const double_double turns = width * inverse_pi_dd();
    const double_double start = half_turns_fraction(x);
    const double_double end_fraction = half_turns_fraction(end);
    if (turns < 0.0) {
        return -area_over(end_fraction, -turns, start);
    }
    return area_over(start, turns, end_fraction);
}

}  // namespace calkowanie
