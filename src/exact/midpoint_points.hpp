// The points of the exact midpoint sum, a + (k + 1/2) h with h = (b - a) / n
// a real number, as angles in half-turns (x = u pi) known to about 2^-100
// absolute for every finite a, b and every k below 2^52.
//
// Nothing here rounds h: the half step q = (b - a) / (2 n) is kept as an
// expansion of doubles q_1 + q_2 + ..., each about 2^-52 of the one before,
// and the point a + m q (m = 2k + 1, an integer below 2^54) is reduced term
// by term: m q_i is exactly a pair of doubles, and each double's fraction of
// a half-turn comes from the long expansion of 1/pi (half_turns_fraction).
// So a step of 1e299 or limits near the largest double lose nothing to the
// huge multiples of pi they hold; only the bits of 1/pi run out, far below
// what a double-double keeps.
#pragma once

#include "calkowanie/double_double.hpp"

namespace calkowanie {

class midpoint_points {
public:
    // a < b, both finite, b - a finite, n > 1/2.
    midpoint_points(double a, double b, double n);

    // The point a + m q as an angle u (x = u pi), reduced by a whole number
    // of half-turns to [-1/2, 1/2] or near it: sin(pi u) has the point's |sin|.
    double_double angle(double m) const;

    // The step from point to point in half-turns, 2q / pi, reduced by a whole
    // number to [-1/2, 1/2]: the points' |sin| repeat with period 1 in u.
    const double_double& step() const { return step_; }

    // h = 2q, to double-double accuracy.
    const double_double& width_step() const { return h_; }

private:
    static constexpr int most_terms = 24;
    double a_;
    double_double a_turns_;   // a in half-turns, reduced
    bool near_zero_;          // |a|, |b| <= 1: angles straight from x / pi
    double terms_[most_terms] = {};
    int term_count_ = 0;
    double_double q_;         // q to double-double accuracy
    double_double h_;
    double_double step_;
};

}  // namespace calkowanie
