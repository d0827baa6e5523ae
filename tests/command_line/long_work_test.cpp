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

// The most a day can hold: the sum's additions are no chain on any thread
// count (each block counted in a binade's units), so a sample is at least
// four double operations of its own (point, sine, term, count), at most 32
// a cycle on a core at 8 GHz: a day holds 86400 s * threads * 32 * 8e9 / 4
// samples, 5.5296e15 a thread.
double day_of_samples_on(unsigned threads)
{
    return 86400.0 * threads * 32.0 * 8e9 / 4.0;
}

const double day_of_samples = day_of_samples_on(1);

TEST(LongWork, RefusesWorkJustBeyondADayAndNotJustUnder)
{
    EXPECT_TRUE(refuse_long_work(day_of_samples * 1.000001, 1, "x"));
    EXPECT_FALSE(refuse_long_work(day_of_samples * 0.999999, 1, "x"));
    for (const unsigned threads : {1u, 2u, 15u, 64u}) {
        const double day = day_of_samples_on(threads);
        EXPECT_TRUE(refuse_long_work(day * 1.000001, threads, "x")) << threads;
        EXPECT_FALSE(refuse_long_work(day * 0.999999, threads, "x")) << threads;
    }
    // A run is judged by the samples its loop takes, not by its count: on
    // [0, 1] a day's count is finer than the doubles near 1 (the step is
    // under two of their units), so the rounded steps are far off h and the
    // loop's samples off n (1.1 days' count takes 7.5e15 samples, not
    // 6.1e15); the gate counts the samples, which lie on either side here.
    EXPECT_TRUE(refuse_long_work(samples_of_run(midpoint_run(0, 1, day_of_samples * 1.1)), 1, "x"));
    EXPECT_FALSE(refuse_long_work(samples_of_run(midpoint_run(0, 1, day_of_samples * 0.9)), 1, "x"));
}

TEST(LongWork, RefusesOnlyWhatCannotEndWithinADay)
{
    EXPECT_FALSE(refuse_long_work(5.5e15, 1, "x"));
    // 1e17 samples: 1e17 * 4 / (32 * 8e9) = 1562500 s = 434 h = 18 days
    // (whole days, down).
    EXPECT_EQ(refuse_long_work(1e17, 1, "podaj mniej"),
              "blad: 1e+17 probek to co najmniej 18 dni liczenia na 1 watku, ponad dobe;"
              " podaj mniej");
    // 6e15: 93750 s = 26.04 h.
    EXPECT_EQ(refuse_long_work(6e15, 1, "x"),
              "blad: 6e+15 probek to co najmniej 26 h liczenia na 1 watku, ponad dobe; x");
    // More threads take less time: 1e15 on 4 threads is 3906 s, let
    // through; 1e17 on 4 threads is 390625 s = 108.5 h = 4 days.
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
