// funkcja and the block sine on the fixtures spread over every binade and on
// the hard cases, each way of taking the products and each vector width
// against funkcja bit for bit, the block's progressions, and the count of
// units.
#include "calkowanie/sine.hpp"
#include "same_bits.hpp"
#include "sine_cases.hpp"
#include "sine_internal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace calkowanie;
using sine_testing::same_bits;

namespace {

// Both fixture tables, for the tests that take every case.
std::vector<sine_case> all_cases()
{
    std::vector<sine_case> cases(std::begin(fast_cases), std::end(fast_cases));
    cases.insert(cases.end(), std::begin(hard_cases), std::end(hard_cases));
    return cases;
}

// Below 2^20 the short reduction serves; above, the exact one by pi/2.
TEST(Funkcja, IsCorrectlyRoundedOnEveryFixture)
{
    sine_testing::expect_same_bits("funkcja", all_cases(), funkcja);
}

// Whatever the fast path decides must be the correctly rounded value; the
// hard cases are the ones it must leave to the accurate path.
// With Dekker's products and with fused ones: the estimates differ in their
// last bits, and each must decide only what it decides rightly.
// The block's shorter estimate likewise: its decided value is the test's
// common end, hi + (lo - err).
TEST(FastPath, IsCorrectlyRoundedWheneverItDecides)
{
    using sine_detail::scalar_products;
    struct estimate_kind {
        const char* name;
        sine_detail::fast_path_estimate (*estimate)(double, scalar_products);
    };
    const estimate_kind kinds[] = {{"funkcja's", sine_detail::abs_sine_fast_path},
                                   {"the block's", sine_detail::abs_sine_lean_path}};
    for (const estimate_kind& kind : kinds) {
        for (scalar_products products : {scalar_products::dekker, scalar_products::fused}) {
            if (!sine_detail::scalar_products_available(products)) {
                continue;
            }
            SCOPED_TRACE(testing::Message()
                         << kind.name << (products == scalar_products::fused ? " fused" : " dekker"));
            // How many it decides is counted from 2^-26 on, where both take
            // arguments; below, the block's leaves the tiniest to funkcja.
            std::size_t in_domain = 0;
            std::size_t decided = 0;
            sine_testing::same_bits_check decisions("decided by the estimate");
            for (const sine_case& c : fast_cases) {
                const sine_detail::fast_path_estimate e = kind.estimate(c.x, products);
                const bool counted = e.in_fast_domain && std::fabs(c.x) >= 0x1p-26;
                in_domain += counted ? 1 : 0;
                const double below = e.hi + (e.lo - e.err);
                if (e.in_fast_domain && below == e.hi + (e.lo + e.err)) {
                    decided += counted ? 1 : 0;
                    decisions.check(c.x, below, c.expected, c.group);
                }
            }
            EXPECT_GT(decided, in_domain * 9 / 10);
        }
    }
}

TEST(Funkcja, GivesNanForNanAndInfinities)
{
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(funkcja(x))) << x;
    }
}

TEST(Funkcja, GivesPlusZeroForBothZeros)
{
    EXPECT_TRUE(same_bits(funkcja(0.0), 0.0));
    EXPECT_TRUE(same_bits(funkcja(-0.0), 0.0));
}

// Arguments in every binade, both signs, with the special values spread
// among them, so that every kind of lane meets every other in one vector.
std::vector<double> mixed_arguments(std::size_t count)
{
    std::mt19937_64 random(7);
    std::vector<double> xs;
    xs.reserve(count);
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 0x1p-26, 0x1p20,
                               std::nextafter(0x1p20, 0.0), std::nextafter(0x1p-26, 0.0)};
    std::uniform_int_distribution<int> exponent(-40, 30);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 97 == 0) {
            xs.push_back(specials[(i / 97) % std::size(specials)]);
        } else {
            const double x = std::ldexp(mantissa(random), exponent(random));
            xs.push_back(i % 2 == 0 ? x : -x);
        }
    }
    return xs;
}

// funkcja's two builds, on the hard cases (correctly rounded) and on
// arguments of every kind (the same bits as each other).
TEST(Funkcja, GivesTheSameBitsWithDekkersAndWithFusedProducts)
{
    using sine_detail::scalar_products;
    if (!sine_detail::scalar_products_available(scalar_products::fused)) {
        GTEST_SKIP() << "no FMA on this processor";
    }
    for (scalar_products products : {scalar_products::dekker, scalar_products::fused}) {
        sine_testing::expect_same_bits(
            products == scalar_products::fused ? "fused products" : "Dekker's products",
            all_cases(), [products](double x) { return sine_detail::funkcja_with(products, x); });
    }
    sine_testing::same_bits_check fused_as_dekker("fused products against Dekker's");
    for (double x : mixed_arguments(300000)) {
        fused_as_dekker.check(x, sine_detail::funkcja_with(scalar_products::fused, x),
                              sine_detail::funkcja_with(scalar_products::dekker, x));
    }
}

// The vector widths this processor can run.
std::vector<sine_detail::vector_width> available_widths()
{
    using sine_detail::vector_width;
    std::vector<vector_width> widths;
    for (vector_width width : {vector_width::sse2, vector_width::avx2, vector_width::avx2_fma,
                                vector_width::avx512}) {
        if (sine_detail::vector_width_available(width)) {
            widths.push_back(width);
        }
    }
    return widths;
}

// ys[i] == funkcja(xs[i]) * scale, bit for bit.
bool same_as_funkcja(const std::vector<double>& xs, const std::vector<double>& ys,
                     double scale = 1.0)
{
    sine_testing::same_bits_check check("against funkcja times the scale", 5);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        check.check(xs[i], ys[i], funkcja(xs[i]) * scale);
    }
    return check.wrong() == 0;
}

TEST(AbsSineBlock, GivesFunkcjasBitsOnEveryVectorWidth)
{
    using sine_detail::vector_width;
    const std::vector<double> xs = mixed_arguments(300000);
    for (vector_width width : available_widths()) {
        SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width));
        // Lengths that leave a tail after the last whole vector.
        for (std::size_t length : {std::size_t{300000}, std::size_t{13}, std::size_t{1}}) {
            std::vector<double> ys(length);
            sine_detail::abs_sine_block_on(width, xs.data(), ys.data(), length);
            EXPECT_TRUE(same_as_funkcja({xs.begin(), xs.begin() + length}, ys)) << length;
        }
        // In place, as the sums use it.
        std::vector<double> in_place(xs.begin(), xs.begin() + 4099);
        sine_detail::abs_sine_block_on(width, in_place.data(), in_place.data(), in_place.size());
        EXPECT_TRUE(same_as_funkcja({xs.begin(), xs.begin() + 4099}, in_place));
    }
    std::vector<double> ys(1001);
    abs_sine_block(xs.data(), ys.data(), ys.size());
    EXPECT_TRUE(same_as_funkcja({xs.begin(), xs.begin() + 1001}, ys));
}

// The hard cases through each vector width as one block: the fast lanes
// must leave every one they cannot decide to funkcja.
TEST(AbsSineBlock, IsCorrectlyRoundedOnTheHardCasesOnEveryVectorWidth)
{
    using sine_detail::vector_width;
    const std::vector<sine_case> cases = all_cases();
    std::vector<double> xs;
    for (const sine_case& c : cases) {
        xs.push_back(c.x);
    }
    for (vector_width width : available_widths()) {
        std::vector<double> ys(xs.size());
        sine_detail::abs_sine_block_on(width, xs.data(), ys.data(), xs.size());
        sine_testing::same_bits_check check("width " + std::to_string(static_cast<int>(width)));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            check.check(cases[i].x, ys[i], cases[i].expected, cases[i].group);
        }
    }
}

// Points a run's way, close together, many to a row of the table: each
// vector step takes one row for all its lanes.  In step k one lane, lane k,
// lies in another row; a check that missed it would give that lane (or its
// neighbours) another row's values.
TEST(AbsSineBlock, TakesEachLanesOwnRowWhenTheRowsDiffer)
{
    using sine_detail::vector_width;
    std::vector<double> xs;
    for (int k = 0; k < 16 * 17; ++k) {
        xs.push_back(2.0 + k * 0x1p-20);
    }
    for (int k = 0; k < 16; ++k) {
        xs[static_cast<std::size_t>(16 * (k + 1) + k)] += 0.25;
    }
    for (vector_width width : available_widths()) {
        std::vector<double> ys(xs.size());
        sine_detail::abs_sine_block_on(width, xs.data(), ys.data(), xs.size());
        EXPECT_TRUE(same_as_funkcja(xs, ys)) << "width " << static_cast<int>(width);
    }
}

TEST(AbsSineBlock, GivesTheTermsTimesHRoundedOnce)
{
    using sine_detail::vector_width;
    const std::vector<double> xs = mixed_arguments(4103);
    // h whose products round (0.1, 1/3), a power of two (exact), and a tiny
    // and a huge h, where the products go subnormal or overflow.
    constexpr double scales[] = {0.1, 1.0 / 3.0, 0x1p-7, 0x1p-1060, 0x1p1020};
    for (vector_width width : available_widths()) {
        for (double h : scales) {
            SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << ", h "
                                            << std::hexfloat << h);
            std::vector<double> ys(xs.size());
            sine_detail::abs_sine_block_on(width, xs.data(), ys.data(), ys.size(), h);
            EXPECT_TRUE(same_as_funkcja(xs, ys, h));
        }
    }
    std::vector<double> ys(xs.size());
    abs_sine_terms(xs.data(), ys.data(), ys.size(), 0.1);
    EXPECT_TRUE(same_as_funkcja(xs, ys, 0.1));
}

// Arguments made as first + (from + i) * step in the loop's registers must
// be the doubles the caller would have stored: across zero, far into a
// progression, past the block estimate's domain and in the tiny numbers,
// with a tail after the last whole vector.
TEST(AbsSineBlock, MakesAProgressionsPointsAsTheyWouldBeStored)
{
    using sine_detail::vector_width;
    struct progression_case {
        point_progression p;
        std::size_t n;
    };
    // Every product and sum below is exact.
    constexpr progression_case cases[] = {
        {{-3.0, 0x1p-10, 0.0}, 6151},              // through zero
        {{2.0, 0x1p-40, 0x1p38}, 4099},             // far along: 2 + 2^-2 + i 2^-40
        {{0x1p30, 3 * 0x1p-22, 0x1p20}, 1037},      // beyond 2^20: funkcja's lanes
        {{0x1p-1000, 0x1p-1010, 7.0}, 515},         // tiny, the estimate leaves them
        {{17.0, 0.0, 0.0}, 1},                      // a lone point
    };
    const double h = 0.1;
    for (vector_width width : available_widths()) {
        for (const progression_case& c : cases) {
            SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << ", first "
                                            << std::hexfloat << c.p.first << ", " << std::dec
                                            << c.n << " points");
            std::vector<double> xs(c.n);
            for (std::size_t i = 0; i < c.n; ++i) {
                xs[i] = c.p.first + (c.p.from + static_cast<double>(i)) * c.p.step;
            }
            std::vector<double> ys(c.n);
            sine_detail::abs_sine_block_on(width, c.p, ys.data(), c.n, h);
            EXPECT_TRUE(same_as_funkcja(xs, ys, h));
        }
    }
    std::vector<double> ys(cases[0].n);
    abs_sine_terms(cases[0].p, ys.data(), ys.size(), h);
    std::vector<double> xs(ys.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = -3.0 + static_cast<double>(i) * 0x1p-10;
    }
    EXPECT_TRUE(same_as_funkcja(xs, ys, h));
}

}  // namespace

// The terms of a progression counted in whole units of `unit`, as the sums
// count them: every point the count settles must add the whole number
// nearest to funkcja(x) h / unit, and every other point must be handed
// back, in order, ties above all.  The expected count comes from the terms
// themselves, each divided by the unit (exact: a power of two) and rounded
// to the nearest whole number, ties to even, by nearbyint.
namespace {

struct units_case {
    const char* name;
    point_progression p;
    std::size_t n;
    double h;
    double unit;
    std::size_t most_back;  // points handed back at most
};

double point_of(const point_progression& p, std::size_t i)
{
    return p.first + (p.from + static_cast<double>(i)) * p.step;
}

// The points whose term is a tie in the unit, and the sum of every
// term's nearest whole number.
struct expected_units {
    std::uint64_t all = 0;
    std::vector<double> ties;
};

expected_units expected_for(const units_case& c)
{
    expected_units out;
    for (std::size_t i = 0; i < c.n; ++i) {
        const double x = point_of(c.p, i);
        const double q = funkcja(x) * c.h / c.unit;
        out.all += static_cast<std::uint64_t>(std::nearbyint(q));
        if (q - std::floor(q) == 0.5) {
            out.ties.push_back(x);
        }
    }
    return out;
}

// x where funkcja(x) is 0.5 + 2^-34 exactly: a tie in units of 2^-33.
double point_of_a_tie()
{
    const double target = 0.5 + 0x1p-34;
    double x = std::asin(target);
    for (int k = 0; k < 64 && funkcja(x) != target; ++k) {
        x = std::nextafter(x, funkcja(x) < target ? 1.0 : 0.0);
    }
    return x;
}

}  // namespace

TEST(AbsSineUnits, CountsEachTermsNearestWholeNumberOnEveryVectorWidth)
{
    using sine_detail::vector_width;
    const double tie = point_of_a_tie();
    ASSERT_EQ(funkcja(tie), 0.5 + 0x1p-34);
    // Every product and sum of the points is exact.
    const units_case cases[] = {
        // 10^8 samples on [0, 1000] near 470, the sum in [256, 512).
        {"a run's points", {470.0, 0x1p-17, 0.0}, 4099, 1e-5, 0x1p-44, 20},
        // Across many rows and two zeros of the sine.
        {"across zeros", {0x1p-10, 0x1p-9, 0.0}, 4096, 0x1p-9, 0x1p-42, 60},
        // The lanes' stride up to 1/2 (16 lanes), far from the sine's zero
        // and across many of them.
        {"coarse steps", {0.25, 0x1p-5, 0.0}, 4096, 0x1p-5, 0x1p-38, 60},
        // h / unit = 2^33, a margin of 2^-9 (the largest taken is 2^-8):
        // about one point in 250 handed back.
        {"wide margin", {3.0, 0x1p-20, 0.0}, 20000, 1.0, 0x1p-33, 300},
        // Points 2^-53 apart about the tie, a tail after the last vector:
        // every one within a hair of half a unit, none settled.
        {"a tie", {tie, 0x1p-53, -9.0}, 21, 1.0, 0x1p-33, 21},
        // Far out in the domain and tiny.
        {"far out", {1000000.0, 0x1p-30, 0x1p10}, 1027, 1e-3, 0x1p-40, 20},
        {"tiny", {0x1p-30, 0x1p-40, 3.0}, 515, 0x1p-10, 0x1p-43, 20},
    };
    for (vector_width width : available_widths()) {
        for (const units_case& c : cases) {
            SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << ", "
                                            << c.name);
            std::vector<double> back(c.n, -1.0);
            const unit_count got =
                sine_detail::abs_sine_units_on(width, c.p, c.n, c.h, c.unit, back.data());
            ASSERT_TRUE(got.counted);
            const expected_units want = expected_for(c);
            // The handed back points: the progression's, in order.
            std::uint64_t handed_back = 0;
            std::size_t next = 0;
            for (std::size_t k = 0; k < got.unsettled; ++k) {
                while (next < c.n && point_of(c.p, next) != back[k]) {
                    ++next;
                }
                ASSERT_LT(next, c.n) << "not a point in order: " << back[k];
                handed_back += static_cast<std::uint64_t>(
                    std::nearbyint(funkcja(back[k]) * c.h / c.unit));
                ++next;
            }
            EXPECT_EQ(got.units + handed_back, want.all);
            for (double x : want.ties) {
                EXPECT_NE(std::find(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(
                                                                    got.unsettled),
                                    x),
                          back.begin() + static_cast<std::ptrdiff_t>(got.unsettled))
                    << "a tie kept: " << x;
            }
            // The count settles nearly every point: the wide margin leaves
            // about 1 in 250 to the caller, the tail a vector's lanes at
            // most.
            EXPECT_LE(got.unsettled, c.most_back);
        }
        // Where the count is not taken, it says so and writes nothing.
        struct refused_case {
            const char* why;
            point_progression p;
            std::size_t n;
            double h;
            double unit;
        };
        const refused_case refused[] = {
            {"through zero", {-1.0, 0x1p-10, 0.0}, 4096, 1e-5, 0x1p-44},
            {"a zero point", {0.0, 0x1p-10, 0.0}, 100, 1e-5, 0x1p-44},
            {"past 2^20", {0x1p20, 1.0, 0.0}, 100, 1e-5, 0x1p-40},
            {"margin above 2^-8", {3.0, 0x1p-20, 0.0}, 100, 1.0, 0x1p-35},
            {"a stride above 1/2", {3.0, 0.25, 0.0}, 100, 1.0, 0x1p-30},
            {"a step back", {30.0, -0x1p-20, 0.0}, 100, 1.0, 0x1p-30},
            {"h / unit at 2^50", {3.0, 0x1p-20, 0.0}, 100, 1.0, 0x1p-50},
            {"no points", {3.0, 0x1p-20, 0.0}, 0, 1.0, 0x1p-30},
        };
        for (const refused_case& r : refused) {
            std::vector<double> back(r.n + 1, -1.0);
            const unit_count got =
                sine_detail::abs_sine_units_on(width, r.p, r.n, r.h, r.unit, back.data());
            EXPECT_FALSE(got.counted) << r.why;
            EXPECT_EQ(back[0], -1.0) << r.why;
        }
    }
}
