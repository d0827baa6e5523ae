// Bounds worked out in doubles, each rounded so that it is never below the
// exact value of what it bounds: a sum or product of non-negative numbers is
// raised past its own rounding, and a value that falls among the subnormals,
// where rounding is absolute, keeps at least the smallest double.
#pragma once

#include "calkowanie/double_double.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace calkowanie::rounded_up {

inline double next(double x)
{
    return std::nextafter(x, std::numeric_limits<double>::infinity());
}

// a + b for a, b >= 0: the sum rounds by at most half a unit, and not at
// all among the subnormals (where it stays when the rounded sum does).
inline double sum(double a, double b)
{
    const double s = a + b;
    return s < 0x1p-1022 ? s : next(s);
}

// The product of at most eight non-negative factors.  Each is split into a
// fraction in [1/2, 1) and a power of two (exactly); the fractions'
// product, which can neither overflow nor underflow, rounds by at most 7
// units of 2^-53 in all, less than the 2^-48 it is raised by; the power of
// two is put back exactly, or among the subnormals to nearest, which the
// step up covers.
inline double product(std::initializer_list<double> factors)
{
    double fraction = 1.0;
    int exponent = 0;
    for (const double factor : factors) {
        if (factor == 0.0) {
            return 0.0;
        }
        int e = 0;
        fraction *= std::frexp(factor, &e);
        exponent += e;
    }
    const double raised = std::ldexp(fraction * (1.0 + 0x1p-48), exponent);
    return raised < 0x1p-1022 ? next(raised) : raised;
}

// |v| raised by `relative` of itself and by `absolute`: for a value known
// to that accuracy, a bound on the exact one.
inline double magnitude(const double_double& v, double relative, double absolute)
{
    const double m = std::fabs(v.to_double());
    return sum(m * (1.0 + relative), absolute);
}

}  // namespace calkowanie::rounded_up
