/*
 * Carries both the point and the sum through rounded additions, one sample after another.
 */
#include "described_loop.hpp"

#include "calkowanie/sine.hpp"

#include <limits>

namespace calkowanie {

std::optional<double> described_loop(double a, double b, double n, std::uint64_t most)
{
    const double h = (b - a) / n;
    double s = 0.0;
    double x = a + h / 2.0;
    // A NaN h fails the comparison, so the result is 0.
    for (std::uint64_t k = 0; h > 0.0 && b > x; ++k) {
        // Reached only while b > x, so a run of exactly `most` samples still finishes.
        if (k == most) {
            return std::nullopt;
        }
        s += funkcja(x) * h;
        if (x + h == x) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        x += h;
    }
    return s;
}

}  // namespace calkowanie
