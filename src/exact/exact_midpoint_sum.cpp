// The exact midpoint sum h * sum over k of |sin(a + (k + 1/2) h)|.
//
// In half-turns (x = u pi) the points are u_k = u_0 + k g with g = h / pi.
// Between two multiples of pi, sin keeps its sign, so on each such stretch of
// points p..q the sum of |sin| is the absolute value of a closed form, the sum
// of sines of an arithmetic progression:
//
//   sum_{k=p}^{q} sin(pi (u_0 + k g))
//       = sin(pi (q - p + 1) g / 2) sin(pi (u_0 + (p + q) g / 2)) / sin(pi g / 2)
//
// (multiply the left by 2 sin(pi g / 2) and it telescopes).  Each factor is a
// sine of a well-conditioned argument and the stretches' sums are all
// positive, so the total keeps the double-double's relative accuracy.
// Ranges with few points to a half-period are summed point by point, by
// rotations (see forward_sum for where the line is drawn).
#include "calkowanie/exact_values.hpp"

#include "half_turns.hpp"

#include <cmath>
#include <limits>

namespace calkowanie {

namespace {

constexpr double largest_count = 0x1p52;

// sin(pi L g / 2) for the lengths L of the stretches: all but the first and
// last stretch have one of two lengths, so two remembered values save almost
// every evaluation.
class stretch_length_sines {
public:
    explicit stretch_length_sines(const double_double& step) : step_(step) {}

    double_double operator()(double length)
    {
        for (auto& slot : slots_) {
            if (slot.length == length) {
                return slot.value;
            }
        }
        auto& slot = slots_[next_];
        next_ = 1 - next_;
        slot.length = length;
        slot.value = sin_half_turns(length * step_ * 0.5);
        return slot.value;
    }

private:
    struct remembered {
        double length = -1.0;
        double_double value;
    };
    double_double step_;
    remembered slots_[2];
    int next_ = 0;
};

// From one point to the next the angle turns by pi g: a rotation of
// (sin, cos), four products instead of a sine.  Each rotation adds about
// 2^-104 to the error, so every few hundred points the sine starts afresh.
constexpr double points_per_fresh_sine = 256.0;

double_double sum_point_by_point(const double_double& first, const double_double& step,
                                 double samples)
{
    const double_double turn_sin = sin_half_turns(step);
    const double_double turn_cos = sin_half_turns(step + 0.5);
    double_double sum = 0.0;
    for (double start = 0.0; start < samples; start += points_per_fresh_sine) {
        const double_double angle = fractional_part(first + start * step);
        double_double sine = sin_half_turns(angle);
        double_double cosine = sin_half_turns(angle + 0.5);
        const double end = std::fmin(start + points_per_fresh_sine, samples);
        for (double k = start; k < end; k += 1.0) {
            sum = sum + abs(sine);
            const double_double next_sine = sine * turn_cos + cosine * turn_sin;
            cosine = cosine * turn_cos - sine * turn_sin;
            sine = next_sine;
        }
    }
    return sum;
}

// `first` in [0, 1): the first point's fraction; stretch i holds the points
// with u in [i, i + 1).
double_double sum_by_stretches(const double_double& first, const double_double& step,
                               double samples)
{
    const double_double steps_per_turn = 1.0 / step;
    stretch_length_sines length_sine(step);
    double_double sum = 0.0;
    double p = 0.0;
    for (double i = 0.0; p < samples; i += 1.0) {
        // The first point at or past the next multiple of pi.
        double next = ceil((i + 1.0 - first) * steps_per_turn).to_double();
        if (next > samples) {
            next = samples;
        }
        if (next <= p) {
            continue;
        }
        const double q = next - 1.0;
        const double_double middle = first + (p + q) * step * 0.5 - i;
        sum = sum + abs(length_sine(q - p + 1.0) * sin_half_turns(middle));
        p = next;
    }
    return sum / abs(sin_half_turns(step * 0.5));
}

double_double forward_sum(double a, const double_double& h, double samples)
{
    const double_double step = h * inverse_pi_dd();
    const double_double first = half_turns_fraction(a + h * 0.5);
    // The half-periods from the first point's to the last point's.
    const double stretches =
        floor(first + (samples - 1.0) * step).to_double() + 1.0;
    // Either way gives the sum to double-double accuracy, so the line only
    // moves time, and it is a rough balance, not a measured one: a stretch
    // costs a sine (its middle's) and a point a rotation (four products), so
    // a stretch of at most two points is as cheap done point by point; and
    // the closed form's fixed cost (its first and last length sines and the
    // final division, against the rotation's two sines) is put at 8 points.
    const bool few_points = samples <= 2.0 * stretches + 8.0;
    const double_double sum = few_points ? sum_point_by_point(first, step, samples)
                                         : sum_by_stretches(first, step, samples);
    return h * sum;
}

}  // namespace

double midpoint_samples(double n)
{
    if (!(n > 0.5)) {
        return 0.0;
    }
    // Below 2^52, n - 1/2 is exact; from there on every double is whole.
    return n < 0x1p52 ? std::ceil(n - 0.5) : n;
}

double_double exact_midpoint_sum(double a, double b, double n)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(n)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double samples = midpoint_samples(n);
    if (samples == 0.0 || a == b) {
        return 0.0;
    }
    if (samples > largest_count || !std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (b < a) {
        // |sin| is even: the mirrored range, walked forwards, negated.
        return -exact_midpoint_sum(-a, -b, n);
    }
    const double_double h = two_difference(b, a) / n;
    return forward_sum(a, h, samples);
}

}  // namespace calkowanie
