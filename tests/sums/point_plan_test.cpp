// The planned points against the loop that defines them: x += h one step at
// a time, stopping when b > x fails or when a step no longer moves x.
#include "point_fill.hpp"
#include "point_plan.hpp"
#include "walked_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

using namespace calkowanie;

namespace {

using calkowanie_test::walk_loop;
using calkowanie_test::walked_loop;

struct plan_case {
    const char* what;
    double first, b, h;
};

std::ostream& operator<<(std::ostream& out, const plan_case& c)
{
    return out << c.what << std::hexfloat << ": first=" << c.first << " b=" << c.b << " h=" << c.h
               << std::defaultfloat;
}

constexpr double ulp_of_one = 0x1p-52;

constexpr plan_case plan_cases[] = {
    {"ordinary run over many binades", 0.05, 1000, 0.1},
    {"from far below zero to far above", -1000.0 + 1.0 / 3, 1000, 0.0999},
    {"through the subnormals", -5e-321, 5e-321, 0x1p-1074 * 3.5},
    {"into the normals from the subnormals", 1e-310, 1e-306, 3e-310},
    // h/u = 1.5 on [1, 2): every step is a tie, rounded to the even point.
    {"ties from an odd point", 1.0 + ulp_of_one, 1.0 + 4000 * ulp_of_one, 1.5 * ulp_of_one},
    {"ties from an even point", 1.0, 1.0 + 4000 * ulp_of_one, 1.5 * ulp_of_one},
    // On [2, 4) the same step is a tie at h/u = 0.75: it rounds to one ulp.
    {"ties across a binade", 2.0 - 3000 * ulp_of_one, 2.0 + 3000 * ulp_of_one, 1.5 * ulp_of_one},
    {"ties going up towards zero", -2.0 - 41 * ulp_of_one, -1.0, 2.5 * ulp_of_one},
    {"just below a power of two", 4.0 - 0x1p-40, 4.0 + 0x1p-40, 0x1p-50 * 1.25},
    {"negative powers of two on the way", -8.0, 8.0, 0.0625 + 0x1p-55},
    {"a step longer than the points", 1e-300, 1e300, 1e298},
    {"steps doubling past each binade", 1e-10, 1e10, 1e-10},
    {"huge points", -1e300, 1e300, 3e296},
    {"b within a stretch", 0.5, 0.5 + 1001 * 0x1p-53, 0x1p-53},
    // Step 0.75: the points move by rounding to the next whole number until
    // 2^53, where the doubles are 2 apart and the step is lost.
    {"stalls at 2^53", 0x1p53 - 1000.5, 0x1p53 + 110, 0.75},
    {"stalls at once", 1e17, 100000000000001024.0, 1.0},
    {"first point not below b", 2.0, 1.0, 0.5},
    {"infinite b", 1e10, std::numeric_limits<double>::infinity(), 1e300},
};

bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Every planned point, read in pieces of awkward lengths, against the walk
// (its first `most` points, when it is longer).
::testing::AssertionResult plan_matches_walk(const plan_case& c, std::size_t most)
{
    const walked_loop w = walk_loop(c.first, c.b, c.h, most);
    const point_plan plan = plan_points(c.first, c.b, c.h);
    if (w.longer) {
        if (plan.samples <= most) {
            return ::testing::AssertionFailure()
                   << plan.samples << " points planned, more than " << most << " walked";
        }
    } else {
        if (plan.samples != w.points.size()) {
            return ::testing::AssertionFailure()
                   << plan.samples << " points planned, " << w.points.size() << " walked";
        }
        if (plan.stalled != w.stalled) {
            return ::testing::AssertionFailure()
                   << "stalled " << plan.stalled << ", walk " << w.stalled;
        }
    }
    std::vector<double> got(w.points.size());
    for (std::size_t begin = 0; begin < got.size();) {
        const std::size_t length = std::min<std::size_t>(got.size() - begin, 1 + begin % 997);
        fill_points(plan.stretches, begin, length, got.data() + begin);
        begin += length;
    }
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (!same_bits(got[k], w.points[k])) {
            return ::testing::AssertionFailure() << std::hexfloat << "point " << k << " is "
                                                 << got[k] << ", walked " << w.points[k];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PointPlan, GivesTheWalkedPointsBitForBit)
{
    for (const auto& c : plan_cases) {
        EXPECT_TRUE(plan_matches_walk(c, 3'000'000)) << c;
    }
}

TEST(PointPlan, GivesTheWalkedPointsForRandomSteps)
{
    // Starting points and steps across the binades, steps from a few ulps of
    // the points to many times the points.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> exponent(-60.0, 60.0);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> ulps(-3, 30);
    for (int i = 0; i < 3000; ++i) {
        const double first = (random() % 2 == 0 ? -1 : 1) * mantissa(random) * std::exp2(exponent(random));
        const double h = std::abs(first) * std::exp2(ulps(random) - 50) * mantissa(random);
        const double b = first + h * static_cast<double>(random() % 20000);
        const plan_case c{"random", first, b, h};
        ASSERT_TRUE(plan_matches_walk(c, 40'000)) << c;
    }
}

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
// fill_points takes the widest fill the processor has; each narrower one
// must give the walked points too, on every stretch of every case.
TEST(PointPlan, EveryVectorWidthFillsTheWalkedPoints)
{
    using fill = void (*)(double, double, double, std::size_t, double*);
    struct width {
        const char* name;
        bool available;
        fill stretch;
    };
    __builtin_cpu_init();
    const width widths[] = {
        {"AVX2", __builtin_cpu_supports("avx2") != 0, fill_stretch_avx2},
        {"AVX-512", __builtin_cpu_supports("avx512f") != 0, fill_stretch_avx512},
    };
    int taken = 0;
    for (const width& on : widths) {
        if (!on.available) {
            continue;
        }
        ++taken;
        for (const auto& c : plan_cases) {
            const walked_loop w = walk_loop(c.first, c.b, c.h, 100'000);
            const point_plan plan = plan_points(c.first, c.b, c.h);
            std::vector<double> got(w.points.size());
            for (const point_stretch& s : plan.stretches) {
                if (s.begin >= got.size()) {
                    break;
                }
                // Each stretch from its second point on, so that the offset
                // counts too.
                const auto count = std::min<std::uint64_t>(s.count, got.size() - s.begin);
                got[s.begin] = s.first;
                on.stretch(s.first, s.step, 1.0, static_cast<std::size_t>(count - 1),
                           got.data() + s.begin + 1);
            }
            for (std::size_t k = 0; k < got.size(); ++k) {
                ASSERT_TRUE(same_bits(got[k], w.points[k]))
                    << on.name << ' ' << c << std::hexfloat << ": point " << k << " is "
                    << got[k] << ", walked " << w.points[k];
            }
        }
    }
    if (taken == 0) {
        GTEST_SKIP() << "no vector width beyond SSE2 here";
    }
}
#endif

TEST(PointPlan, HoldsAFewStretchesPerBinadeNotOnePerPoint)
{
    // 10^9 points on [0, 1000]: some 30 binades.
    const double h = 1000 / 1e9;
    const point_plan long_run = plan_points(h / 2, 1000, h);
    EXPECT_FALSE(long_run.stalled);
    EXPECT_NEAR(static_cast<double>(long_run.samples), 1e9, 2.0);
    EXPECT_LT(long_run.stretches.size(), 200u);

    // Every binade of the doubles, both signs.
    const point_plan widest = plan_points(-1e308, 1e308, 1e300);
    EXPECT_LT(widest.stretches.size(), 20000u);
}

TEST(PointPlan, FindsAStallFarIntoTheRunAtOnce)
{
    // h = 1e-9 is lost beside points from 2^24 on, where the doubles are
    // 2^-28 = 3.7e-9 apart.  Below, a step moves a point by at most
    // 2^-29 = 1.9e-9, so the stall comes after more than 2^24 / 2^-29 = 9e15
    // samples: walking there would take years.
    const point_plan plan = plan_points(0.5e-9, 1e10, 1e-9);
    EXPECT_TRUE(plan.stalled);
    EXPECT_GT(plan.samples, std::uint64_t{1} << 53);
}

}  // namespace
