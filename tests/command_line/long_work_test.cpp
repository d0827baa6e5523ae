// The gate before work of more than a day.
#include "long_work.hpp"

#include "calkowanie/midpoint_run.hpp"

#include <gtest/gtest.h>

using namespace calkowanie;

namespace {

TEST(LongWork, CountsTheSamplesOfARunFromItsPlan)
{
    // Hand count: h = 1/4, midpoints 1/8, 3/8, 5/8, 7/8.
    EXPECT_EQ(samples_of_run(midpoint_run(0, 1, 4)), 4.0);
    // h = 1/2.5 = 0.4: midpoints 0.2, then 0.6000000000000001; the next,
    // 1.0 in doubles, is not below b = 1 (the rule takes ceil(2.5 - 1/2) = 2
    // rectangles).
    EXPECT_EQ(samples_of_run(midpoint_run(0, 1, 2.5)), 2.0);
    // The step 1 is lost beside 1e17: found at once, no work at all.
    EXPECT_EQ(samples_of_run(midpoint_run(1e17, 100000000000001024.0, 1024)), 0.0);
}

// The most a day can hold on one thread: the sum's additions are one chain
// of dependent additions, and no processor made adds a double in fewer than
// two cycles nor runs above 8 GHz, so a day holds at most 86400 s * 8e9 / 2
// samples.
constexpr double day_of_samples = 86400.0 * 8e9 / 2.0;

// On more threads there is no chain: a sample is at least four double
// operations of its own (point, sine, term, count), at most 32 a cycle on a
// core at 8 GHz, so a day holds 86400 s * threads * 32 * 8e9 / 4 samples.
double day_of_samples_on(unsigned threads)
{
    return 86400.0 * threads * 32.0 * 8e9 / 4.0;
}

TEST(LongWork, RefusesWorkJustBeyondADayAndNotJustUnder)
{
    EXPECT_TRUE(refuse_long_work(day_of_samples * 1.000001, 1, "x"));
    EXPECT_FALSE(refuse_long_work(day_of_samples * 0.999999, 1, "x"));
    for (const unsigned threads : {2u, 15u, 64u}) {
        const double day = day_of_samples_on(threads);
        EXPECT_TRUE(refuse_long_work(day * 1.000001, threads, "x")) << threads;
        EXPECT_FALSE(refuse_long_work(day * 0.999999, threads, "x")) << threads;
    }
    // A run is judged by the samples its loop takes, not by its count: with
    // 3e14 samples on [0, 1] the step near 1 is a dozen units of the points'
    // last place, each rounded step is up to a few per cent off h, and the
    // loop's samples some parts in a thousand off n; runs of a tenth more
    // and a tenth less than a day's count lie on either side.
    EXPECT_TRUE(refuse_long_work(samples_of_run(midpoint_run(0, 1, day_of_samples * 1.1)), 1, "x"));
    EXPECT_FALSE(refuse_long_work(samples_of_run(midpoint_run(0, 1, day_of_samples * 0.9)), 1, "x"));
}

TEST(LongWork, RefusesOnlyWhatCannotEndWithinADay)
{
    EXPECT_FALSE(refuse_long_work(3.4e14, 1, "x"));
    // 1e15 samples: 2.5e5 s = 69.4 h = 2 days (whole days, down).
    EXPECT_EQ(refuse_long_work(1e15, 1, "podaj mniej"),
              "blad: 1e+15 probek to co najmniej 2 dni liczenia na 1 watku, ponad dobe;"
              " podaj mniej");
    // 4e14: 1e5 s = 27.7 h.
    EXPECT_EQ(refuse_long_work(4e14, 1, "x"),
              "blad: 4e+14 probek to co najmniej 27 h liczenia na 1 watku, ponad dobe; x");
    // Without the chain more threads take less time: 1e15 on 4 threads is
    // 1e15 * 4 / (32 * 8e9) / 4 = 3906 s, let through; 1e17 on 4 threads is
    // 390625 s = 108.5 h = 4 days.
    EXPECT_FALSE(refuse_long_work(1e15, 4, "x"));
    EXPECT_EQ(refuse_long_work(1e17, 4, "x"),
              "blad: 1e+17 probek to co najmniej 4 dni liczenia na 4 watkach, ponad dobe; x");
    // 1e19 on two threads: 1e19 / 1.28e11 = 7.8e7 s = 904.2 days = 2.5 years.
    EXPECT_EQ(refuse_long_work(1e19, 2, "x"),
              "blad: 1e+19 probek to co najmniej 904 dni liczenia na 2 watkach, ponad dobe; x");
}

TEST(LongWork, StepsThroughCountsOfOneDigit)
{
    EXPECT_EQ(round_down_to_one_digit(8.64e13), 8e13);
    EXPECT_EQ(round_down_to_one_digit(1000), 1000);
    EXPECT_EQ(round_down_to_one_digit(999.9), 900);
    EXPECT_EQ(round_down_to_one_digit(0.3), 1);
    EXPECT_EQ(next_one_digit_below(8e13), 7e13);
    EXPECT_EQ(next_one_digit_below(1e13), 9e12);
    EXPECT_EQ(next_one_digit_below(1), 0.9);
}

}  // namespace
