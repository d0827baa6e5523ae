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
// is `start`.
double_double area_over(const double_double& start, const double_double& turns)
{
    const double_double end = fractional_part(start + turns);
    const double_double whole_turns = nearest_integer(turns - end + start);
    if (whole_turns == 0.0) {
        return 2.0 * sin_half_turns((start + end) * 0.5) * sin_half_turns(turns * 0.5);
    }
    const double_double cos_start = sin_half_turns((1.0 - start) * 0.5);
    const double_double sin_end = sin_half_turns(end * 0.5);
    return 2.0 * (whole_turns - 1.0) + 2.0 * (cos_start * cos_start) + 2.0 * (sin_end * sin_end);
}

double_double signed_area(const double_double& start, const double_double& turns)
{
    if (turns < 0.0) {
        // Backwards: the same area, from the other end, negated.
        return -area_over(fractional_part(start + turns), -turns);
    }
    return area_over(start, turns);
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
    double_double turns = two_difference(b, a) * inverse_pi_dd();
    if (!std::isfinite(turns.hi)) {
        // b - a overflows; in half-turns it does not.
        turns = b * inverse_pi_dd() - a * inverse_pi_dd();
    }
    return signed_area(half_turns_fraction(a), turns);
}

double_double exact_area_from(double x, const double_double& width)
{
    if (width == 0.0) {
        return 0.0;
    }
    return signed_area(half_turns_fraction(x), width * inverse_pi_dd());
}

}  // namespace calkowanie
