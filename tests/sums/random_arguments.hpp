// Random arguments for the sums of every kind: reversed limits, counts
// negative, zero, fractional, tiny and huge, NaN and infinities, magnitudes
// from 1e-300 to 1e300, and limits close together as often as far apart.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

namespace calkowanie_test {

struct arguments {
    double a, b, n;
};

inline std::ostream& operator<<(std::ostream& out, const arguments& c)
{
    out.precision(17);
    return out << "calkowanie(" << c.a << ", " << c.b << ", " << c.n << ")";
}

class argument_source {
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();

public:
    explicit argument_source(std::uint64_t seed) : random_(seed) {}

    arguments next()
    {
        const double a = limit();
        // The upper limit near the lower one as often as far from it, in
        // either direction, so that counts give runs of a few samples.
        double b = limit();
        if (pick(2) == 0 && std::isfinite(a)) {
            b = a + (pick(2) == 0 ? -1.0 : 1.0) * magnitude_of(a) * power_of_ten(-17, 1);
        }
        return {a, b, count()};
    }

private:
    std::mt19937_64 random_;

    std::uint64_t pick(std::uint64_t choices)
    {
        return std::uniform_int_distribution<std::uint64_t>(0, choices - 1)(random_);
    }

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    double power_of_ten(int low, int high)
    {
        return std::pow(10.0, uniform(low, high));
    }

    static double magnitude_of(double x) { return x == 0.0 ? 1.0 : std::fabs(x); }

    double signed_value(double magnitude) { return pick(2) == 0 ? magnitude : -magnitude; }

    double limit()
    {
        switch (pick(8)) {
            case 0: {
                constexpr std::array<double, 7> special{0.0, -0.0, nan, inf, -inf, 3.141592653589793,
                                                        1e300};
                return special[pick(special.size())];
            }
            case 1:
                return signed_value(power_of_ten(-300, 300));
            case 2:
                return signed_value(power_of_ten(-20, 20));
            default:
                return uniform(-1000.0, 1000.0);
        }
    }

    double count()
    {
        switch (pick(10)) {
            case 0: {
                constexpr std::array<double, 6> special{0.0, -0.0, nan, inf, -inf, 1e300};
                return special[pick(special.size())];
            }
            case 1:
                return power_of_ten(-300, 0);  // tiny: a step far wider than the range
            case 2:
                return uniform(0.0, 2.0);  // one or two samples, or none
            case 3:
                return -uniform(0.0, 3000.0);
            case 4:
                return -std::floor(uniform(1.0, 3000.0));
            case 5:
                return power_of_ten(4, 300);  // long runs and lost steps
            case 6:
                return uniform(1.0, 3000.0);
            default:
                return std::floor(uniform(1.0, 3000.0));
        }
    }
};

}  // namespace calkowanie_test
