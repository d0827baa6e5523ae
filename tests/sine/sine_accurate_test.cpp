// The accurate sine against the mpmath fixtures: every argument correctly
// rounded, the reduction within 2^-100, the rounding test sound when the
// words run short, and a rounding no precision decides thrown, not guessed.
#include "sine_accurate.hpp"
#include "same_bits.hpp"
#include "sine_cases.hpp"
#include "sine_multiword.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace calkowanie;
using sine_testing::hex;

namespace {

TEST(AbsSineAccurate, EveryFixtureArgumentIsCorrectlyRounded)
{
    sine_testing::expect_same_bits("hard cases", hard_cases, sine_detail::abs_sine_accurate);
    sine_testing::expect_same_bits("spread cases", fast_cases, sine_detail::abs_sine_accurate);
}

TEST(AbsSineAccurate, NanAndInfinitiesGiveNan)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_NE(sine_detail::abs_sine_accurate(x), sine_detail::abs_sine_accurate(x)) << x;
    }
}

TEST(AbsSineAccurate, SignedZeroGivesPositiveZero)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sine_detail::abs_sine_accurate(-0.0)), 0u);
}

// With two or three words the error bound is near the closeness of the hard
// cases: the rounding test must then refuse some of them, and never pass a
// wrong one.  The precisions of the retries must decide every one.
template <std::size_t N>
int undecided_cases(double largest = std::numeric_limits<double>::infinity())
{
    int undecided = 0;
    sine_testing::same_bits_check check(std::to_string(N) + " words");
    for (const auto& c : hard_cases) {
        const double size = c.x < 0 ? -c.x : c.x;
        if (size < 0x1p-26 || size > largest) {
            continue;
        }
        double got = 0.0;
        if (sine_detail::try_abs_sine<N>(c.x, got)) {
            check.check(c.x, got, c.expected, c.group);
        } else {
            ++undecided;
        }
    }
    return undecided;
}

TEST(AbsSineAccurate, EveryPrecisionDecidesRightOrRefuses)
{
    const int undecided_two = undecided_cases<2>();
    EXPECT_GT(undecided_two, 0);
    EXPECT_LT(undecided_cases<3>(), undecided_two);
    EXPECT_EQ(undecided_cases<12>(), 0);
    EXPECT_EQ(undecided_cases<sine_detail::max_words>(), 0);
}

// The first step decides every argument up to pi, as the published worst
// cases prove it must (sine_accurate.cpp); the fixtures hold those cases.
TEST(AbsSineAccurate, SixWordsDecideEveryArgumentUpToPi)
{
    EXPECT_EQ(undecided_cases<6>(0x1.921fb54442d18p+1), 0);
}

// Where no precision of the ladder decides, the caller gets sine_undecided
// naming the argument, never the nearest double to an undecided value.  The
// ladder is cut to two words here, where the hard cases leave some undecided;
// funkcja's own ladder reaches this branch for no known double.
TEST(AbsSineZiv, ThrowsNamingTheArgumentWhenNoStepDecides)
{
    std::optional<sine_case> hard;
    for (const auto& c : hard_cases) {
        double ignored = 0.0;
        if ((c.x < 0 ? -c.x : c.x) >= 0x1p-26 && !sine_detail::try_abs_sine<2>(c.x, ignored)) {
            hard = c;
            break;
        }
    }
    ASSERT_TRUE(hard.has_value());
    try {
        sine_detail::abs_sine_ziv<2>(hard->x);
        ADD_FAILURE() << "no exception for " << hex(hard->x);
    } catch (const sine_undecided& undecided) {
        EXPECT_TRUE(sine_testing::same_bits(undecided.argument(), hard->x));
        EXPECT_NE(std::string(undecided.what()).find(hex(hard->x)), std::string::npos)
            << undecided.what();
    }
    // A later step that decides answers instead.
    EXPECT_TRUE(sine_testing::same_bits(sine_detail::abs_sine_ziv<2, 6>(hard->x), hard->expected));
}

// Two doubles as (rh - r1) + (rl - r2) - r3: rh and r1 are neighbours or
// equal, so their difference is exact, and the rest is far below 2^-100.
TEST(ReduceHalfPiLarge, WithinTwoToTheMinus100OfMpmath)
{
    for (const auto& c : reduction_cases) {
        double rh = 0.0;
        double rl = 0.0;
        const int quadrant = sine_detail::reduce_half_pi_large(c.x, rh, rl);
        EXPECT_EQ(quadrant, c.quadrant) << hex(c.x);
        const double error = ((rh - c.r1) + (rl - c.r2)) - c.r3;
        const double size = c.r1 < 0 ? -c.r1 : c.r1;
        EXPECT_LE(error < 0 ? -error : error, 0x1p-100 * size) << hex(c.x) << ": rh " << hex(rh) << " rl " << hex(rl);
        EXPECT_EQ(rh + rl, rh) << "not normalized: " << hex(c.x);
        EXPECT_LE(rh < 0 ? -rh : rh, 0.7853981633974484) << hex(c.x);
    }
}

TEST(ReduceHalfPiLarge, TheDoubleNearestAMultipleOfHalfPi)
{
    // 6381956970095103 * 2^797 lies about 4.6871659242546e-19 above a
    // multiple of pi/2 whose k is 1 mod 4 (the fixture has the bits).
    double rh = 0.0;
    double rl = 0.0;
    EXPECT_EQ(sine_detail::reduce_half_pi_large(0x1.6ac5b262ca1ffp+849, rh, rl), 1);
    EXPECT_GT(rh, 4.6871659242546e-19);
    EXPECT_LT(rh, 4.6871659242547e-19);
}

}  // namespace
