// The accurate sine against the mpmath fixtures: every argument correctly
// rounded, the reduction within 2^-100, and the rounding test sound when the
// words run short.
#include "sine_accurate.hpp"
#include "sine_cases.hpp"
#include "sine_multiword.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using namespace calkowanie;

namespace {

std::string hex(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// Every test program that links this file fails if any test in it made the
// accurate path guess: the whole process is checked, whichever test ran.
class no_guesses : public ::testing::Environment {
public:
    void TearDown() override
    {
        EXPECT_EQ(sine_detail::accurate_path_guesses(), 0u)
            << "the accurate sine could not decide a rounding and guessed";
    }
};

const ::testing::Environment* const checks_for_guesses =
    ::testing::AddGlobalTestEnvironment(new no_guesses);

TEST(AbsSineAccurate, EveryFixtureArgumentIsCorrectlyRounded)
{
    int wrong = 0;
    for (const auto& c : sine_cases) {
        const double got = sine_detail::abs_sine_accurate(c.x);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(c.expected)) {
            ADD_FAILURE() << c.group << " x = " << hex(c.x) << ": got " << hex(got) << ", expected "
                          << hex(c.expected);
            if (++wrong == 20) {
                return;
            }
        }
    }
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
void expect_sound_rounding_test(int& undecided)
{
    for (const auto& c : sine_cases) {
        const double size = c.x < 0 ? -c.x : c.x;
        if (size < 0x1p-26) {
            continue;
        }
        double got = 0.0;
        if (sine_detail::try_abs_sine<N>(c.x, got)) {
            EXPECT_EQ(got, c.expected) << N << " words, " << c.group << " x = " << hex(c.x);
        } else {
            ++undecided;
        }
    }
}

TEST(AbsSineAccurate, EveryPrecisionDecidesRightOrRefuses)
{
    int undecided_two = 0;
    int undecided_three = 0;
    int undecided_retries = 0;
    expect_sound_rounding_test<2>(undecided_two);
    expect_sound_rounding_test<3>(undecided_three);
    expect_sound_rounding_test<12>(undecided_retries);
    expect_sound_rounding_test<sine_detail::max_words>(undecided_retries);
    EXPECT_GT(undecided_two, 0);
    EXPECT_LT(undecided_three, undecided_two);
    EXPECT_EQ(undecided_retries, 0);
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

TEST(Multiword, PortableProductMatchesTheBuiltIn)
{
    constexpr std::uint64_t values[] = {0,          1,          0xffffffffu, 0x100000000u, 0xffffffffffffffffu,
                                        0x8000000000000000u, 0xa2f9836e4e441529u, 0x921fb54442d18469u};
    for (const auto a : values) {
        for (const auto b : values) {
            const auto portable = sine_detail::multiword::multiply_portable(a, b);
            const auto built_in = sine_detail::multiword::multiply(a, b);
            EXPECT_EQ(portable.high, built_in.high) << std::hex << a << " * " << b;
            EXPECT_EQ(portable.low, built_in.low) << std::hex << a << " * " << b;
        }
    }
}

}  // namespace
