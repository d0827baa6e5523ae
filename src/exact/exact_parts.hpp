// Pieces the exact values share inside the library: the area between two
// angles, and the kinks between them.
#pragma once

#include "calkowanie/double_double.hpp"

namespace calkowanie {

// The walk's sums over the multiples of pi strictly inside the rule's cells
// (midpoint_points.hpp), e the angle from each to its cell's nearer edge:
// sum of sin^2(e / 2), and sum of sin(e / 2) cos(e / 2).
struct kink_sums {
    double_double squares = 0.0;
    double_double products = 0.0;
};

// Two points given by their centred angles (half_turns.hpp) `start` and
// `end`, `turns` half-turns apart (turns >= 0): the number of whole
// half-turns from the multiple of pi nearest the first to the one nearest
// the second.
double_double half_turns_between(const double_double& start, const double_double& turns,
                                 const double_double& end);

// The integral of |sin| between the two points.
double_double area_over(const double_double& start, const double_double& turns,
                        const double_double& end);

// The centred angle of the point x + width, a sum of three doubles.
double_double centred_half_turns_of_sum(double x, const double_double& width);

// The step (b - a) / n, to double-double accuracy.
double_double step_of(double a, double b, double n);

// The exact midpoint sum, and, given `kinks`, the sum over the multiples of
// pi inside its cells that sum_of_abs_sines adds there (midpoint_points.hpp):
// for steps 0 < |h| < pi / 2, the same for the range and its mirror.
double_double midpoint_sum_and_kinks(double a, double b, double n, kink_sums* kinks);

// The method's error, value less area, of the trapezoid rule (n cells) or
// Simpson's (n / 2 pairs) on a < b with n a whole number (even for Simpson),
// worked out as a number of its own (method_error.cpp); NaN where the fine
// steps' analysis does not hold and the error is to be taken as the
// difference.
double_double trapezoid_method_error(double a, double b, double n);
double_double simpson_method_error(double a, double b, double n);

}  // namespace calkowanie
