// The true area.  Each end x is taken as a whole number of half-turns and a
// centred angle c in [-1/2, 1/2] (x = (m + c) pi), which keeps its relative
// accuracy however near a multiple of pi the end lies (half_turns.hpp).  The
// area over part of a half-turn is written so that nothing cancels:
//   one half-turn:      |cos(s pi) - cos(e pi)| = 2 |sin((s + e) pi / 2) sin((e - s) pi / 2)|
//   across kinks:       (to the first kink) + 2 (whole half-turns) + (from the last kink)
// where the area from a kink to the angle c is 1 - cos(c pi) = 2 sin^2(c pi / 2)
// and from c on to the kink beyond is 2 cos^2(c pi / 2), or the other way
// round when c < 0 (the kink is then m, above the point).  Every term is
// computed to a small relative error, and so is the sum.
#include "calkowanie/exact_values.hpp"

#include "exact_parts.hpp"
#include "half_turns.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

// Below this size the area is below 2^-1075: 0 is its double.
constexpr double below_every_double = 0x1p-540;

double_double square(const double_double& v)
{
    return v * v;
}

// From the angle c to the kink above it, and from the kink below it to c.
double_double area_above(const double_double& c)
{
    return 2.0 * square(sin_half_turns(c < 0.0 ? c * 0.5 : 0.5 - c * 0.5));
}

double_double area_below(const double_double& c)
{
    return 2.0 * square(sin_half_turns(c < 0.0 ? 0.5 + c * 0.5 : c * 0.5));
}

}  // namespace

double_double half_turns_between(const double_double& start, const double_double& turns,
                                 const double_double& end)
{
    return nearest_integer(turns - end + start);
}

double_double area_over(const double_double& start, const double_double& turns,
                        const double_double& end)
{
    // The ends are m + start and m + whole + end; the half-turns holding
    // them are numbered floor(start) and whole + floor(end) from m.
    const double_double whole = half_turns_between(start, turns, end);
    const double_double crossed =
        whole + (end < 0.0 ? -1.0 : 0.0) - (start < 0.0 ? -1.0 : 0.0);
    if (crossed == 0.0) {
        // (s + e) pi / 2 less a whole multiple of pi: start and end have
        // one sign, or whole is 1 and the sum lies in [1/2, 3/2].
        const double_double sum = start + end + whole;
        return abs(2.0 * sin_half_turns(sum * 0.5) * sin_half_turns(turns * 0.5));
    }
    return area_above(start) + 2.0 * (crossed - 1.0) + area_below(end);
}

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
    double_double turns = two_difference(b, a) * inverse_pi_dd();
    if (!std::isfinite(turns.hi)) {
        // b - a overflows; in half-turns it does not.
        turns = b * inverse_pi_dd() - a * inverse_pi_dd();
    }
    return area_over(centred_half_turns(a), turns, centred_half_turns(b));
}

double_double centred_half_turns_of_sum(double x, const double_double& width)
{
    const double_double point = dd_detail::two_sum(x, width.hi) + width.lo;
    if (std::fabs(x) <= 1.0 && std::fabs(point.hi) <= 1.0) {
        return point * inverse_pi_dd();
    }
    // The point is the exact sum of three doubles, and so is its fraction.
    return (turn_fraction::of(x) + turn_fraction::of(width.hi) + turn_fraction::of(width.lo))
        .centred();
}

double_double exact_area_from(double x, const double_double& width)
{
    if (width == 0.0) {
        return 0.0;
    }
    const double_double start = centred_half_turns(x);
    const double_double end = centred_half_turns_of_sum(x, width);
    const double_double turns = abs(width) * inverse_pi_dd();
    if (width < 0.0) {
        return -area_over(end, turns, start);
    }
    return area_over(start, turns, end);
}

}  // namespace calkowanie
