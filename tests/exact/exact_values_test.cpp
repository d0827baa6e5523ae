#include "calkowanie/calkowanie.hpp"
#include "calkowanie/exact_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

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

// The method's error is a number of its own: to about 2^-84 of itself where
// it is far below what S and A are known to (1e-40 of them and less), down
// to the subnormals, within its bound and of its own sign, and the same
// taken backwards for a whole count; S beside it is the exact sum's, to the bit.
TEST(MethodError, MatchesMpmathAtEveryStep)
{
    for (const auto& c : method_error_cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        const rule_values got = exact_midpoint_sum_and_error(c.a, c.b, c.n);
        const double_double expected{c.expected_hi, c.expected_lo};
        EXPECT_LE(std::fabs((got.method_error - expected).to_double()),
                  1e-24 * std::fabs(c.expected_hi) + absolute_floor);
        EXPECT_EQ(got.method_error.to_double(), c.expected_hi);
        EXPECT_LE(std::fabs(c.expected_hi), midpoint_error_bound(c.a, c.b, c.n).total);
        const double_double sum = exact_midpoint_sum(c.a, c.b, c.n);
        EXPECT_EQ(got.sum.hi, sum.hi);
        EXPECT_EQ(got.sum.lo, sum.lo);
        if (c.n == std::floor(c.n)) {
            // A whole count's points taken backwards are the same points.
            const rule_values backwards = exact_midpoint_sum_and_error(c.b, c.a, c.n);
            EXPECT_EQ(backwards.method_error.to_double(), -c.expected_hi);
        }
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
        // Past 2^53, far from zero and near it.
        {3, 4, 1e16}, {-5, 3, 0x1p100}, {-0.25, 0.5, 3e17},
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

// Every range takes every count up to 2^100; within [-1, 1] a count past
// 2^53 only with a step of 2^-960 or more.  What is refused gives NaN.
TEST(ExactSumTakes, EveryRangeUpTo2To100)
{
    struct limit_case {
        double a, b, n;
        bool taken;
    };
    constexpr limit_case cases[] = {
        {3, 4, 1e16, true},
        {0, 1000, 1e18, true},
        {-1e6, 1e6, 1e20, true},
        {1, 2, 0x1p100, true},
        {1, 2, 0x1.0000000000001p100, false},
        {0.5, 1.0000000000000002, 0x1p100, true},
        {-3, -2, 1e31, false},
        {0, 1, 0x1p100, true},
        {0, 1e-280, 1e16, false},
        {0, 1e-280, 0x1p53, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " n=" << c.n);
        EXPECT_EQ(exact_sum_takes(c.a, c.b, c.n), c.taken);
        EXPECT_EQ(std::isnan(exact_midpoint_sum(c.a, c.b, c.n).hi), !c.taken);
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

// Down to the subnormals the kink at 0 is counted, the overhang kept, and
// the bound holds: by hand, sin x is x there, so a point on 0 falls short by
// h^2 / 4, and the overhang from b to c is (c^2 - b^2) / 2.
TEST(MethodErrorBound, HoldsForTinyLimits)
{
    for (const double s : {1e-150, 1e-100, 1e-60, 1e-30, 1e-12}) {
        SCOPED_TRACE(testing::Message() << "s=" << s);
        // Points -0.8 s, -0.4 s, 0, 0.4 s, 0.8 s: h = 0.4 s.
        const method_error_bound across = midpoint_error_bound(-s, s, 5);
        EXPECT_EQ(across.kink_count, 1);
        const double across_error =
            (exact_midpoint_sum(-s, s, 5) - exact_area(-s, s)).to_double();
        EXPECT_NEAR(across_error, -0.04 * s * s, 1e-12 * s * s);
        EXPECT_LE(std::fabs(across_error), across.total);
        // h = 0.4 s, two points, c = 1.8 s: the overhang is (3.24 - 4) s^2 / 2.
        const method_error_bound fractional = midpoint_error_bound(s, 2 * s, 2.5);
        EXPECT_NEAR(fractional.overhang.to_double(), -0.38 * s * s, 1e-12 * s * s);
        const double fractional_error =
            (exact_midpoint_sum(s, 2 * s, 2.5) - exact_area(s, 2 * s)).to_double();
        EXPECT_LE(std::fabs(fractional_error), fractional.total);
    }
}

// Where the range is a finite double the bound is finite: its parts near
// the largest double sum past it, but |S - A| is at most the width (both lie
// between 0 and it), which the total is cut to.  mpmath: S - A is
// 1.13239e+304 on the first.
TEST(MethodErrorBound, FiniteWhereTheRangeIs)
{
    constexpr double largest = 1.7976931348623157e308;
    for (const double n : {100.0, 3.0, 100.5}) {
        SCOPED_TRACE(testing::Message() << "n=" << n);
        for (const auto& [a, b] : {std::pair{-largest, 0.0}, std::pair{0.0, largest}}) {
            const double total = midpoint_error_bound(a, b, n).total;
            EXPECT_TRUE(std::isfinite(total));
            EXPECT_LE(std::fabs(exact_midpoint_sum_and_error(a, b, n).method_error.to_double()),
                      total);
        }
    }
    EXPECT_LE(1.13239e+304, midpoint_error_bound(-largest, 0.0, 100).total);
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
        // Points that drift far from the rule's: the loop ends with 6631
        // samples, not 6876 (the walk replayed in Python), and its rounding
        // is 4.9e-5, about 1e-5 of the points' spacing per step on average.
        {76553370.15629871, 76553370.15768196, 6876},
        {230.06734920072404, 230.06767942879725, 2230721},
        {309.4048346591379, 309.4049552166817, 2128754},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << "a=" << r.a << " b=" << r.b << " n=" << r.n);
        const double_double exact = exact_midpoint_sum(r.a, r.b, r.n);
        const double estimate = calkowanie::calkowanie(r.a, r.b, r.n);
        const double rounding = (estimate - exact).to_double();
        const midpoint_run run(r.a, r.b, r.n);
        const double bound = loop_rounding_bound(loop_exact_sum(run, exact), estimate, exact,
                                                 midpoint_samples(r.n), (r.b - r.a) / r.n);
        EXPECT_LE(std::fabs(rounding), bound);
        EXPECT_LT(bound, 1e-30 + 2 * std::fabs(rounding) + 1e-6 * std::fabs(estimate));
        EXPECT_LE(bound, loop_rounding_bound_before_run(run, exact.to_double() * 1.01));
    }
}

TEST(LoopRoundingBound, CountsTheLoopsOwnSamples)
{
    const double a = 76553370.15629871, b = 76553370.15768196, n = 6876;
    const loop_points_sum loop =
        loop_exact_sum(midpoint_run(a, b, n), exact_midpoint_sum(a, b, n));
    EXPECT_EQ(loop.samples, 6631);
    EXPECT_EQ(midpoint_samples(n), 6876);
}

}  // namespace
