#include "calkowanie/calkowanie.hpp"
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
// program's report needs, for every size of limits and step.  Values near
// the subnormals have fewer bits in their low part, so the error is also
// allowed a few units of the smallest double; a value below it must be 0.
constexpr double relative_tolerance = 1e-26;
constexpr double absolute_floor = 0x1p-1070;

double excess_error(const double_double& got, double expected_hi, double expected_lo)
{
    const double_double expected{expected_hi, expected_lo};
    const double error = std::fabs((got - expected).to_double());
    const double allowed = std::fmax(relative_tolerance * std::fabs(expected_hi), absolute_floor);
    return error / allowed;
}

TEST(ExactArea, MatchesMpmath)
{
    for (const auto& c : area_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        const double_double got = exact_area(c.a, c.b);
        EXPECT_LE(excess_error(got, c.expected_hi, c.expected_lo), 1.0);
        EXPECT_EQ(got.to_double() == 0.0, c.expected_hi == 0.0);
    }
}

TEST(ExactMidpointSum, MatchesMpmath)
{
    for (const auto& c : midpoint_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        const double_double got = exact_midpoint_sum(c.a, c.b, c.n);
        EXPECT_LE(excess_error(got, c.expected_hi, c.expected_lo), 1.0);
        EXPECT_EQ(got.to_double() == 0.0, c.expected_hi == 0.0);
    }
}

// |sin| is even, so a range and its mirror have the same area and, for a
// whole count, the same points mirrored: the values must agree to the bit,
// or a report would show two errors for one question.
TEST(ExactValues, MirroredRangesAgreeToTheBit)
{
    struct range {
        double a, b, n;
    };
    constexpr range cases[] = {
        {1e20, 1e21, 2}, {1e24, 2e24, 3}, {0, 1e300, 2}, {0.5, 7, 1000},
        {0, 1.7976931348623157e308, 3}, {-2, 5, 77}, {1e-150, 3e-150, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        const double_double area = exact_area(c.a, c.b);
        const double_double mirrored_area = exact_area(-c.b, -c.a);
        EXPECT_EQ(area.hi, mirrored_area.hi);
        EXPECT_EQ(area.lo, mirrored_area.lo);
        const double_double sum = exact_midpoint_sum(c.a, c.b, c.n);
        const double_double mirrored_sum = exact_midpoint_sum(-c.b, -c.a, c.n);
        EXPECT_EQ(sum.hi, mirrored_sum.hi);
        EXPECT_EQ(sum.lo, mirrored_sum.lo);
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

namespace {

// --exact-sum prints the double-double rounded once: within one unit in the
// last place of mpmath's value for every fixture (counts 1 to 10^12,
// fractional counts, negative and huge limits).
TEST(ExactSumRounded, WithinOneUlpOfMpmath)
{
    for (const auto& c : midpoint_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        const double got = exact_midpoint_sum(c.a, c.b, c.n).to_double();
        const double expected = c.expected_hi + c.expected_lo;  // mpmath's, rounded
        const double ulp = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
        EXPECT_LE(std::fabs(got - expected), ulp);
    }
}

// The loop's rounding bound must hold for the loop itself, where its rounding
// is largest: long runs, points far from zero (a coarse spacing of the
// doubles), fractional counts.
TEST(LoopRoundingBound, HoldsForTheLoop)
{
    struct run {
        double a, b, n;
    };
    constexpr run runs[] = {
        {0, 3.14159265358979, 1e6}, {0, 10, 10802}, {-3, 7, 123456.5},
        {1e6, 1e6 + 10, 1e5},       {1e8, 1e8 + 1, 1e4}, {0, 1, 4},
        {-1e3, 1e3, 2e6},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << "a=" << r.a << " b=" << r.b << " n=" << r.n);
        const double_double exact = exact_midpoint_sum(r.a, r.b, r.n);
        const double estimate = calkowanie::calkowanie(r.a, r.b, r.n);
        const double rounding = (estimate - exact).to_double();
        const double bound = loop_rounding_bound(loop_exact_sum(r.a, r.b, r.n, exact), estimate, exact,
                                                 midpoint_samples(r.n), (r.b - r.a) / r.n);
        EXPECT_LE(std::fabs(rounding), bound);
        EXPECT_LE(bound, loop_rounding_bound_before_run(r.a, r.b, r.n, exact.to_double() * 1.01));
    }
}

}  // namespace
