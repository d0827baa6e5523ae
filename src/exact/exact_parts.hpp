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

}  // namespace calkowanie
