// The exact midpoint sum h * sum over k of |sin(a + (k + 1/2) h)|.
//
// In half-turns (x = u pi) the points are u_k = u_0 + k g with g = h / pi,
// and as |sin(pi u)| has period 1, g may be taken back by a whole number to
// [-1/2, 1/2]: a step of 1e299 walks as its remainder.  The angles of the
// points themselves come exact from midpoint_points.hpp.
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
#include "midpoint_points.hpp"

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
// 2^-104 to the error, so every few hundred points the angle is taken afresh
// from the exact points.
constexpr double points_per_fresh_sine = 256.0;

double_double sum_point_by_point(const midpoint_points& points, double samples)
{
    const double_double& step = points.step();
    const double_double turn_sin = sin_half_turns(step);
    const double_double turn_cos = sin_half_turns(step + 0.5);
    double_double sum = 0.0;
    for (double start = 0.0; start < samples; start += points_per_fresh_sine) {
        const double_double angle = points.angle(2.0 * start + 1.0);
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

// The points walked as u_k = u_0 + k g with g = |step| (a step backwards is
// walked mirrored, u -> -u, which leaves |sin| alone); stretch i holds the
// points with u in [i, i + 1).  The walk only finds where the stretches end:
// it is off by at most about (k + 1) 2^-100, so a point that near a multiple
// of pi is placed by its exact angle, and each stretch's middle angle is
// taken exact as well.
constexpr double points_per_exact_angle = 1024.0;

class stretch_walk {
public:
    stretch_walk(const midpoint_points& points, double samples)
        : points_(points), samples_(samples), direction_(points.step() < 0.0 ? -1.0 : 1.0),
          g_(abs(points.step())), first_(direction_ * points.angle(1.0))
    {
    }

    double stretch_count() const
    {
        return (floor(position(samples_ - 1.0)) - floor(first_)).to_double() + 1.0;
    }

    double_double sum() const
    {
        const double_double steps_per_turn = 1.0 / g_;
        stretch_length_sines length_sine(g_);
        double_double sum = 0.0;
        double p = 0.0;
        double anchor = 0.0;
        double_double anchor_angle = first_;
        for (double_double i = floor(first_); p < samples_; i = i + 1.0) {
            // The first point at or past the next multiple of pi.
            double next = ceil((i + 1.0 - first_) * steps_per_turn).to_double();
            if (next >= samples_) {
                next = samples_;
            } else {
                next = mend(next, i + 1.0);
            }
            if (next <= p) {
                continue;
            }
            const double q = next - 1.0;
            // From the stretch's first point, exact, on by the walk's own
            // step: the step taken back to [-1/2, 1/2] moves the points by
            // whole half-turns, but their middle by half a one when an odd
            // number of whole turns is halved.
            // The exact angle costs a reduction of each term of the step, so
            // it is taken afresh only every thousand points or so; the walk's
            // step between adds at most 2^-93 to the angle.
            if (p - anchor >= points_per_exact_angle) {
                anchor = p;
                anchor_angle = exact_angle(2.0 * p + 1.0);
            }
            const double_double middle = anchor_angle + ((p - anchor) + (q - p) * 0.5) * g_;
            sum = sum + abs(length_sine(q - p + 1.0) * sin_half_turns(middle));
            p = next;
        }
        return sum / abs(sin_half_turns(g_ * 0.5));
    }

private:
    double_double position(double k) const { return first_ + k * g_; }

    double_double exact_angle(double m) const { return direction_ * points_.angle(m); }

    // `next` is the walk's first point at or past `edge`; the exact angles
    // decide the points that lie too near the edge for the walk to tell.
    double mend(double next, const double_double& edge) const
    {
        const double doubt = (next + 2.0) * 0x1p-98;
        if ((position(next) - edge).to_double() < doubt && exact_angle(2.0 * next + 1.0) < 0.0) {
            return next + 1.0;
        }
        if (next >= 1.0 && (edge - position(next - 1.0)).to_double() < doubt &&
            !(exact_angle(2.0 * next - 1.0) < 0.0)) {
            return next - 1.0;
        }
        return next;
    }

    const midpoint_points& points_;
    double samples_;
    double direction_;
    double_double g_;
    double_double first_;
};

// The steps forward_sum takes: a point each, or a stretch each.
double steps_of(double a, double b, double n, double samples)
{
    const midpoint_points points(a, b, n);
    const stretch_walk walk(points, samples);
    return std::fmin(samples, 2.0 * walk.stretch_count() + 8.0);
}

double_double forward_sum(double a, double b, double n, double samples)
{
    const midpoint_points points(a, b, n);
    const stretch_walk walk(points, samples);
    // Either way gives the sum to double-double accuracy, so the line only
    // moves time, and it is a rough balance, not a measured one: a stretch
    // costs a sine (its middle's) and a point a rotation (four products), so
    // a stretch of at most two points is as cheap done point by point; and
    // the closed form's fixed cost (its first and last length sines and the
    // final division, against the rotation's two sines) is put at 8 points.
    const bool few_points = samples <= 2.0 * walk.stretch_count() + 8.0;
    const double_double sum = few_points ? sum_point_by_point(points, samples) : walk.sum();
    return points.width_step() * sum;
}

// Below this size both the true area and the exact sum are below 2^-1075
// (|sin x| <= |x|, so each is at most about 18 (max |a|, |b|)^2): 0 is
// their double, and a double-double could not hold them anyway.
constexpr double below_every_double = 0x1p-545;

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
    if (std::fmax(std::fabs(a), std::fabs(b)) < below_every_double) {
        return 0.0;
    }
    if (samples == n && a + b < 0.0) {
        // A whole count has the mirrored range's points, mirrored: one way of
        // working it out for both keeps their values the same to the bit.
        return exact_midpoint_sum(-b, -a, n);
    }
    return forward_sum(a, b, n, samples);
}

double exact_midpoint_sum_steps(double a, double b, double n)
{
    const double samples = midpoint_samples(n);
    if (std::isnan(a) || std::isnan(b) || samples == 0.0 || a == b ||
        std::fmax(std::fabs(a), std::fabs(b)) < below_every_double) {
        return 0.0;
    }
    if (samples > largest_count || !std::isfinite(a) || !std::isfinite(b)) {
        return 0.0;
    }
    return b < a ? steps_of(-a, -b, n, samples) : steps_of(a, b, n, samples);
}

}  // namespace calkowanie
