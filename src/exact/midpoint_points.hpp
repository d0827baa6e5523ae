// Runs of points in arithmetic progression, x_k = x_0 + k d, and the sum of
// |sin| over them, exact to double-double accuracy: the rule's points
// a + (k + 1/2) h with h = (b - a) / n a real number, and each stretch of the
// loop's own points (midpoint_run.hpp), whose every point is an exact double.
//
// Far from zero a point is known by its angle, its fraction of a half-turn
// (half_turns.hpp), and the angles of a progression are the first one plus k
// times the step's, exactly: nothing is lost to the size of the points or of
// k.  Near zero (every point within [-1, 1]) the points themselves are kept,
// which keeps their relative accuracy down to the subnormals; there the only
// kink is 0.
#pragma once

#include "calkowanie/double_double.hpp"
#include "exact_parts.hpp"
#include "half_turns.hpp"

namespace calkowanie {

struct point_progression {
    double count = 0.0;
    bool near_zero = false;
    // Far from zero: the angles of x_0 and of d.
    turn_fraction first;
    turn_fraction step;
    // Past 2^53 points, the same on six words, which the walk then takes
    // (its counts past 64 bits, the multiples of the step's angle to 2^-275).
    bool wide = false;
    wide_turn_fraction wide_first;
    wide_turn_fraction wide_step;
    // Near zero: x_0 and d.
    double_double first_point;
    double_double step_point;
    // The rule's a, b and n, for its points and cells' edges worked out
    // exactly (rule_position); n = 0 for a progression of doubles.
    double rule_a = 0.0;
    double rule_b = 0.0;
    double rule_n = 0.0;
};

// The rule's point a + j h = (a (2 n - J) + b J) / (2 n), J = 2 j a whole
// number below 2^106 in double-double (an edge for J even, a midpoint for J
// odd), with the numerator summed exactly: within 2^-104 of itself however
// near 0 it lies, where a + j h in double-double would be off by 2^-106 |a|.
double_double rule_position(double a, double b, double n, const double_double& twice_j);

// sum over k < count of |sin x_k|.  It walks the progression a stretch at a
// time, a stretch being the points between two multiples of pi.
//
// Given `kinks`, it also adds there, for the rule's cells (each point the
// middle of a cell one step wide), the sum over the multiples of pi strictly
// inside the cells of sin^2(pi e / 2) and of sin(pi e / 2) cos(pi e / 2), e
// the half-turns from the multiple to the nearer edge of its cell
// (method_error.cpp).  Only for steps d with
// 0 < d < pi / 2, where a cell holds one multiple at most and the walk's
// angles are the points' own, unmirrored.
double_double sum_of_abs_sines(const point_progression& points, kink_sums* kinks = nullptr);

// The stretches that walk takes, roughly: its cost.
double stretches_of(const point_progression& points);

// The progression of the doubles first, first + step, ... (count of them,
// every one exact).
point_progression progression_of_doubles(double first, double step, double count);

// The rule's points for a < b (finite, b - a finite) and n > 1/2, and its
// step h, kept exactly: the half step q = (b - a) / (2 n) is an expansion of
// doubles q_1 + q_2 + ..., each about 2^-52 of the one before, taken down to
// 2^-270, so that m times it (m below 2^54) is placed to 2^-190 or better;
// past 2^53 points down to 2^-400, for m below 2^101.
class midpoint_points {
public:
    midpoint_points(double a, double b, double n);

    // The points k = 0 .. count - 1.
    point_progression progression(double count) const;

    // h, to double-double accuracy.
    const double_double& width_step() const { return h_; }

private:
    static constexpr int most_terms = 32;
    double a_;
    double b_;
    double n_;
    bool near_zero_;          // |a|, |b| <= 1
    double terms_[most_terms] = {};
    int term_count_ = 0;
    double_double q_;         // q to double-double accuracy
    double_double h_;
};

}  // namespace calkowanie
