// The exact midpoint sum h * sum over k of |sin(a + (k + 1/2) h)|: the rule's
// points as a progression (midpoint_points.hpp), summed a stretch between
// two multiples of pi at a time by the closed form there.
#include "calkowanie/exact_values.hpp"

#include "exact_parts.hpp"
#include "midpoint_points.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

// Up to 2^53 every count of points, every stretch's length and every sum
// of them is a whole double, and 2 k + 1 < 2^54 keeps the points' angles
// within 2^-190 (midpoint_points.hpp).  Beyond, the walk far from zero
// counts in 128 bits and takes its angles on six words.
constexpr double largest_count = most_exact_sum_samples;

// Below this size both the true area and the exact sum are below 2^-1075
// (|sin x| <= |x|, so each is at most about 18 (max |a|, |b|)^2): 0 is
// their double, and a double-double could not hold them anyway.
constexpr double below_every_double = 0x1p-545;

// Past 2^53 points, up to 2^100: the lengths of the stretches are whole
// numbers in double-double there, so that one point more or less is told
// apart, and (2 k + 1) times the wide fraction of the half step keeps the
// angles within 2^-275.  Within [-1, 1] (two stretches at most, the points
// themselves in double-double) only with a step whose double-double keeps
// all its bits; elsewhere the step is at least 2^-52 / 2^100 anyway, since
// limits not both within [-1, 1] lie at least 2^-52 apart.
constexpr double smallest_long_step = 0x1p-960;
constexpr double most_long_samples = 0x1p100;

}  // namespace

bool exact_sum_takes(double a, double b, double n)
{
    if (!(midpoint_samples(n) > largest_count)) {
        return true;
    }
    const bool near_zero = std::fabs(a) <= 1.0 && std::fabs(b) <= 1.0;
    return n <= most_long_samples && (!near_zero || std::fabs(b - a) / n >= smallest_long_step);
}

double exact_sum_smallest_long_step()
{
    return smallest_long_step;
}

double_double exact_midpoint_sum(double a, double b, double n)
{
    return midpoint_sum_and_kinks(a, b, n, nullptr);
}

double_double midpoint_sum_and_kinks(double a, double b, double n, kink_sums* kinks)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(n)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double samples = midpoint_samples(n);
    if (samples == 0.0 || a == b) {
        return 0.0;
    }
    if (!exact_sum_takes(a, b, n) || !std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (b < a) {
        // |sin| is even: the mirrored range, walked forwards, negated.
        return -midpoint_sum_and_kinks(-a, -b, n, kinks);
    }
    if (std::fmax(std::fabs(a), std::fabs(b)) < below_every_double) {
        return 0.0;
    }
    if (samples == n && a + b < 0.0) {
        // A whole count has the mirrored range's points, mirrored: one way of
        // working it out for both keeps their values the same to the bit.
        return midpoint_sum_and_kinks(-b, -a, n, kinks);
    }
    const midpoint_points points(a, b, n);
    return points.width_step() * sum_of_abs_sines(points.progression(samples), kinks);
}

double exact_midpoint_sum_steps(double a, double b, double n)
{
    const double samples = midpoint_samples(n);
    if (std::isnan(a) || std::isnan(b) || samples == 0.0 || a == b ||
        std::fmax(std::fabs(a), std::fabs(b)) < below_every_double) {
        return 0.0;
    }
    if (!exact_sum_takes(a, b, n) || !std::isfinite(a) || !std::isfinite(b)) {
        return 0.0;
    }
    const midpoint_points points(b < a ? -a : a, b < a ? -b : b, n);
    return stretches_of(points.progression(samples));
}

}  // namespace calkowanie
