// midpoint_run against the loop it describes:
//     h = (b - a) / n;  x = a + h / 2;  while (b > x) { take x;  x += h; }
// Hand-derived runs first (the doubles worked out below, and checked with the
// same loop in Python's floats), then random arguments of every kind against
// the loop walked here, point by point.
#include "calkowanie/midpoint_run.hpp"
#include "random_arguments.hpp"
#include "walked_loop.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

using namespace calkowanie;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

struct run_case {
    const char* what;
    double a, b, n;
    double h, first;  // the loop's doubles
    std::uint64_t samples;
    bool stalls;
    double rule;
    double last;  // the last point taken, when there is one
};

std::ostream& operator<<(std::ostream& out, const run_case& c)
{
    return out << c.what << ": a=" << c.a << " b=" << c.b << " n=" << c.n;
}

const run_case run_cases[] = {
    // h = 1/4: midpoints 1/8, 3/8, 5/8, 7/8, all exact.
    {"whole count", 0, 1, 4, 0.25, 0.125, 4, false, 4, 0.875},
    // h = fl(0.4), first fl(0.2); 0.2 + 0.4 rounds up to 0x1.3333333333334p-1
    // and the next point, 1.0 in doubles, is not below b.  The rule's
    // ceil(2.5 - 1/2) = 2 points agree.
    {"fractional count", 0, 1, 2.5, 0.4, 0.2, 2, false, 2, 0x1.3333333333334p-1},
    // h = 2: points 1 and 3, and the third lands on b = 5 exactly: not taken,
    // as the rule's k + 1/2 < 2.5 leaves it out.
    {"last midpoint on b, exact", 0, 5, 2.5, 2, 1, 2, false, 2, 3},
    // h = fl(1/10.5): the rule's eleventh point, 10.5 h, is b itself, but the
    // loop's, built up by ten rounded additions, is 1 - 2^-53: below b, taken.
    {"last midpoint on b, rounded below", 0, 1, 10.5, 0x1.8618618618618p-4,
     0x1.8618618618618p-5, 11, false, 10, 0x1.fffffffffffffp-1},
    // h = fl(4/3) = 0x1.5555555555555p+0; -1 + h/2 rounds to
    // -0x1.5555555555556p-2, and adding h gives 1 - 2^-53 < b: two samples,
    // where the rule's k + 1/2 < 1.5 has one.
    {"one more than the rule", -1, 1, 1.5, 0x1.5555555555555p+0, -0x1.5555555555556p-2, 2,
     false, 1, 0x1.fffffffffffffp-1},
    // h = 2, first point 1 = b: nothing below b.
    {"count one half", 0, 1, 0.5, 2, 1, 0, false, 0, nan},
    // h = 4: one point, 2; the rule's ceil(0.75 - 1/2) = 1.
    {"count below one", 0, 3, 0.75, 4, 2, 1, false, 1, 2},
    // h = 30: the first point, 15, lies past b; the rule has none either.
    {"tiny count", 0, 3, 0.1, 30, 15, 0, false, 0, nan},
    // The step does not move forward: no sample, whatever the rule says.
    {"reversed limits", 1, 0, 4, -0.25, 0.875, 0, false, 4, nan},
    {"negative count", 0, 1, -4, -0.25, -0.125, 0, false, 0, nan},
    {"zero count", 0, 1, 0, inf, inf, 0, false, 0, nan},
    {"equal limits", 2, 2, 10, 0, 2, 0, false, 10, nan},
    // Reversed limits and a negative count: h = 0.25 > 0, but the first
    // point, 1.125, already lies past b = 0.
    {"reversed limits, negative count", 1, 0, -4, 0.25, 1.125, 0, false, 0, nan},
    // The step 1 beside 1e17, whose doubles are 16 apart: the first point is
    // taken, then x + h rounds back to x.
    {"stalls at once", 1e17, 100000000000001024.0, 1024, 1, 1e17, 1, true, 1024, 1e17},
    // h = 0.75; a + 0.375 rounds to 2^53 - 10, and each step rounds up to a
    // whole 1 until 2^53, where the doubles are 2 apart: 2^53 + 0.75 rounds
    // back to 2^53, the eleventh point.
    {"stalls after ten steps", 0x1p53 - 10, 0x1p53 + 110, 160, 0.75, 0x1p53 - 10, 11, true, 160,
     0x1p53},
    // Subnormals: h = fl(1e-320 / 4) = 0x1.fap-1065 (506 units of 2^-1074),
    // first point 253 units; points 253, 759, 1265, 1771 units, then 2277
    // is past b = 2024 units (1e-320 rounded).
    {"subnormal limits", 0, 1e-320, 4, 506 * 0x1p-1074, 253 * 0x1p-1074, 4, false, 4,
     1771 * 0x1p-1074},
    // The smallest subnormal as the step: h/2 rounds to even, 0, and the
    // next point 2^-1074 is b.
    {"smallest step", 0, 0x1p-1074, 1, 0x1p-1074, 0, 1, false, 1, 0},
    // Both signs of the smallest subnormal: h = 2^-1074, h/2 rounds to 0,
    // so -2^-1074 and 0 are the points.
    {"around zero", -0x1p-1074, 0x1p-1074, 2, 0x1p-1074, -0x1p-1074, 2, false, 2, 0},
    // Near the largest double (python: 7 points, the last 0x1.d5ef83691d7d4p+1023).
    {"huge limits", 1e308, 1.7e308, 7, 0x1.c7b1f3cac7432p+1019, 0x1.2b0cc7fd12c42p+1023, 7,
     false, 7, 0x1.d5ef83691d7d4p+1023},
    // b - a overflows: h is infinite and a + h/2 too.
    {"range beyond the doubles", -1e308, 1e308, 10, inf, inf, 0, false, 10, nan},
    {"NaN limit", nan, 1, 4, nan, nan, 0, false, 4, nan},
    {"NaN count", 0, 1, nan, nan, nan, 0, false, 0, nan},
};

TEST(MidpointRun, HandDerivedRuns)
{
    for (const run_case& c : run_cases) {
        SCOPED_TRACE(testing::Message() << c);
        const midpoint_run run(c.a, c.b, c.n);
        EXPECT_TRUE(same_bits(run.step(), c.h) || (std::isnan(c.h) && std::isnan(run.step())))
            << std::hexfloat << run.step();
        if (c.samples != 0 || std::isfinite(c.first)) {
            EXPECT_TRUE(same_bits(run.first_point(), c.first)) << std::hexfloat
                                                               << run.first_point();
        }
        EXPECT_EQ(run.loop_samples(), c.samples);
        EXPECT_EQ(run.stalls(), c.stalls);
        EXPECT_EQ(run.rule_samples(), c.rule);
        EXPECT_TRUE(same_bits(run.a(), c.a));
        EXPECT_TRUE(same_bits(run.b(), c.b));
        EXPECT_TRUE(same_bits(run.n(), c.n));
        if (c.samples != 0) {
            double last = 0;
            run.fill_points(c.samples - 1, 1, &last);
            EXPECT_TRUE(same_bits(last, c.last)) << std::hexfloat << last;
        } else {
            EXPECT_TRUE(run.stretches().empty());
        }
    }
}

TEST(MidpointRun, RuleCountsTheMidpointsBelowTheCount)
{
    // k + 1/2 < n for k = 0 .. count - 1: ceil(n - 1/2), by hand.
    struct rule_case {
        double n, count;
    };
    const rule_case cases[] = {
        {-3, 0}, {0, 0}, {0.5, 0}, {0x1.0000000000001p-1, 1}, {1, 1}, {1.5, 1},
        {0x1.8000000000001p+0, 2}, {2, 2}, {10.5, 10}, {1e6 + 0.25, 1e6}, {1e6 + 0.75, 1e6 + 1},
        // Just below 2^52 the halves are still doubles; from 2^52 on every
        // double is whole and counts itself.
        {0x1p52 - 0.5, 0x1p52 - 1}, {0x1p52, 0x1p52}, {1e300, 1e300}, {inf, inf}, {nan, 0},
    };
    for (const rule_case& c : cases) {
        EXPECT_EQ(midpoint_run(0, 1, c.n).rule_samples(), c.count) << "n=" << c.n;
    }
}

TEST(MidpointRun, FindsAStallFarIntoALongRunAtOnce)
{
    // h = 1e-9 is lost beside points from 2^24 on, after more than 2^53
    // samples (point_plan_test.cpp derives it): years of walking.
    const midpoint_run run(0, 1e10, 1e19);
    EXPECT_TRUE(run.stalls());
    EXPECT_GT(run.loop_samples(), std::uint64_t{1} << 53);
    // 10^9 steps over [0, 1000]: the points drift below the rule's, and the
    // loop takes two samples more than n (walked once with the plain loop in
    // C, two seconds; its last point is 0x1.f3fffff82cf47p+9 and the next
    // 0x1.f400000090704p+9).  Counted at once from a few dozen stretches.
    const midpoint_run long_run(0, 1000, 1e9);
    EXPECT_FALSE(long_run.stalls());
    EXPECT_EQ(long_run.loop_samples(), 1'000'000'002u);
    double last = 0;
    long_run.fill_points(long_run.loop_samples() - 1, 1, &last);
    EXPECT_EQ(last, 0x1.f3fffff82cf47p+9);
    EXPECT_LT(long_run.stretches().size(), 100u);
}

// The stretches as the header states them: contiguous from 0, each point
// first + i * step.  The points are made here, not by fill_points.
::testing::AssertionResult stretches_give(const midpoint_run& run,
                                          const std::vector<double>& points)
{
    std::uint64_t next = 0;
    for (const point_stretch& s : run.stretches()) {
        if (s.begin != next || s.count == 0 || (s.count == 1) != (s.step == 0.0)) {
            return ::testing::AssertionFailure()
                   << "stretch at " << s.begin << " of " << s.count << " step " << s.step
                   << " after " << next;
        }
        for (std::uint64_t i = 0; i < s.count && s.begin + i < points.size(); ++i) {
            const double x = s.first + static_cast<double>(i) * s.step;
            if (!same_bits(x, points[s.begin + i])) {
                return ::testing::AssertionFailure() << std::hexfloat << "point " << s.begin + i
                                                     << " is " << x << ", walked "
                                                     << points[s.begin + i];
            }
        }
        next += s.count;
    }
    if (next != run.loop_samples()) {
        return ::testing::AssertionFailure()
               << "stretches hold " << next << " of " << run.loop_samples() << " samples";
    }
    return ::testing::AssertionSuccess();
}

TEST(MidpointRun, RandomArgumentsDescribeTheWalkedLoop)
{
    constexpr std::size_t most = 20000;
    calkowanie_test::argument_source source(20260601);
    int walked = 0;
    int stalled = 0;
    for (int i = 0; i < 20000; ++i) {
        const calkowanie_test::arguments c = source.next();
        SCOPED_TRACE(testing::Message() << c);
        const midpoint_run run(c.a, c.b, c.n);
        const double h = (c.b - c.a) / c.n;
        ASSERT_TRUE(same_bits(run.step(), h));
        ASSERT_TRUE(same_bits(run.first_point(), c.a + h / 2.0));
        // A step not greater than zero walks no point (the header's rule).
        const calkowanie_test::walked_loop w =
            h > 0.0 ? calkowanie_test::walk_loop(c.a + h / 2.0, c.b, h, most)
                    : calkowanie_test::walked_loop{};
        if (w.longer) {
            ASSERT_GT(run.loop_samples(), most);
        } else {
            ASSERT_EQ(run.loop_samples(), w.points.size());
            ASSERT_EQ(run.stalls(), w.stalled);
            walked += 1;
            stalled += w.stalled ? 1 : 0;
        }
        ASSERT_TRUE(stretches_give(run, w.points));
        std::vector<double> filled(w.points.size());
        run.fill_points(0, filled.size(), filled.data());
        for (std::size_t k = 0; k < filled.size(); ++k) {
            ASSERT_TRUE(same_bits(filled[k], w.points[k])) << "point " << k;
        }
    }
    EXPECT_GE(walked, 15000);
    EXPECT_GE(stalled, 200);
}

}  // namespace
