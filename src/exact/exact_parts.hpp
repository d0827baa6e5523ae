// Pieces the exact values share inside the library: the area between two
// angles, and the kinks between them.
#pragma once

#include "calkowanie/double_double.hpp"

namespace calkowanie {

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
double_double midpoint_sum_and_kinks(double a, double b, double n, double_double* kinks);

}  // namespace calkowanie
