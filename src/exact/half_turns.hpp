// Angles counted in half-turns (multiples of pi), the unit in which |sin x|
// repeats: x = (m + f) pi with m an integer and f in [0, 1).  Working with f
// instead of x keeps the exact values free of the large multiples of pi that
// would otherwise cancel, and lets the sine see only small arguments.
#pragma once

#include "calkowanie/double_double.hpp"

namespace calkowanie {

// pi and 1/pi as double-doubles.
double_double pi_dd();
double_double inverse_pi_dd();

// f = x / pi - floor(x / pi), in [0, 1), to about 2^-104 absolute for every
// finite double x however large: the bits of 1/pi that meet x's are taken
// from a long expansion, so that no multiple of pi is ever subtracted.
double_double half_turns_fraction(double x);
double_double half_turns_fraction(const double_double& x);

// sin(pi u) to about 2^-104 relative, for |u| up to about 2^50; u is a
// double-double, so that the angle is exact where the caller's is.
double_double sin_half_turns(const double_double& u);

}  // namespace calkowanie
