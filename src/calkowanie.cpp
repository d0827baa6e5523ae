#include "calkowanie.hpp"

#include <cmath>
#include <limits>

double funkcja(double x)
{
    return std::fabs(std::sin(x));
}

double calkowanie(double a, double b, double n)
{
    double s = 0.0;
    const double h = (b - a) / n;
    // A step that does not move forward would walk away from b forever;
    // the negated test also catches a NaN step.
    if (!(h > 0.0)) {
        return s;
    }
    // x_0 = a + h/2,  x_{k+1} = x_k + h,  s += |sin x_k| * h  while b > x_k
    for (double x = a + h / 2.0; b > x;) {
        s += funkcja(x) * h;
        const double next = x + h;
        if (next == x) {
            // The step is lost in rounding: x would stay below b for ever.
            return std::numeric_limits<double>::quiet_NaN();
        }
        x = next;
    }
    return s;
}
