#include "calkowanie/exact_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace calkowanie;

namespace {

struct area_case {
    double a, b;
    double expected_hi, expected_lo;
};

struct midpoint_case {
    double a, b, n;
    double expected_hi, expected_lo;
};

#include "exact_value_cases.inc"

// The exact values are double-doubles: far better than the 1e-15 the
// program's report needs.  Ranges far from zero lose (|a| + |b|) * 1e-32.
constexpr double relative_tolerance = 1e-26;

double relative_error(const double_double& got, double expected_hi, double expected_lo)
{
    const double_double expected{expected_hi, expected_lo};
    return std::fabs(((got - expected) / expected).to_double());
}

TEST(ExactArea, MatchesMpmath)
{
    for (const auto& c : area_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        EXPECT_LE(relative_error(exact_area(c.a, c.b), c.expected_hi, c.expected_lo),
                  relative_tolerance);
    }
}

TEST(ExactMidpointSum, MatchesMpmath)
{
    for (const auto& c : midpoint_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        EXPECT_LE(relative_error(exact_midpoint_sum(c.a, c.b, c.n), c.expected_hi, c.expected_lo),
                  relative_tolerance);
    }
}

}  // namespace

namespace {

struct samples_case {
    double n;
    double expected;  // the k >= 0 with k + 1/2 < n
};

TEST(MidpointSamples, CountsThePointsInsideTheRange)
{
    constexpr samples_case cases[] = {
        {4, 4}, {2.5, 2}, {3.5, 3}, {0.75, 1}, {0.5, 0}, {0.25, 0}, {0, 0}, {-3, 0},
        {1e12, 1e12}, {0x1p52 + 1, 0x1p52 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(midpoint_samples(c.n), c.expected) << "n=" << c.n;
    }
}

struct kink_case {
    double a, b;
    double kinks;  // multiples of pi strictly between a and b
};

// The bound must hold, and count the kinks as a hand count does: a wrong
// count either breaks the bound near kinks or inflates it.
TEST(MethodErrorBound, HoldsAndCountsTheKinks)
{
    constexpr double pi_below = 3.14159265358979;  // just below pi
    constexpr kink_case cases[] = {
        {0, 10, 3}, {-4, 7, 4}, {0, pi_below, 0}, {-pi_below, pi_below, 1},
        {3.2, 3.3, 0}, {-1e6, -1e6 + 100, 31}, {0, 1e4, 3183},
    };
    for (const auto& c : cases) {
        for (const double n : {1.0, 3.0, 10.0, 77.5, 1000.0, 123456.0}) {
            SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << n);
            const method_error_bound bound = midpoint_error_bound(c.a, c.b, n);
            const double h = (c.b - c.a) / n;
            if (h < 3.0 && n == std::floor(n)) {
                EXPECT_EQ(bound.kink_count, c.kinks);
            }
            const double error =
                (exact_midpoint_sum(c.a, c.b, n) - exact_area(c.a, c.b)).to_double();
            EXPECT_LE(std::fabs(error), bound.total);
        }
    }
}

TEST(SmallestCountWithin, SolvesTheBoundForTheCount)
{
    // By hand: (b - a)^2 ((b - a) / 24 + kinks / 4) / n^2 <= T.
    EXPECT_EQ(smallest_count_within(0, 10, 1e-6), 10802);  // 3 kinks
    EXPECT_EQ(smallest_count_within(0, 3, 1e-4), 107);     // none: 3 sqrt(1250) = 106.07
    EXPECT_EQ(smallest_count_within(0, 1, 1), 1);
    EXPECT_TRUE(std::isnan(smallest_count_within(0, 1e6, 1e-30)));
}

}  // namespace
