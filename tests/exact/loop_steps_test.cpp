#include "calkowanie/calkowanie.hpp"
#include "calkowanie/loop_steps.hpp"
#include "calkowanie/midpoint_run.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace calkowanie;

namespace {

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Every row's point is the loop's own (the sums' plan of the very run, which
// the estimate is summed over), its sum the previous sum plus its term, and
// the last sum the estimate, bit for bit.
void expect_steps_of_the_loop(double a, double b, double n, std::uint64_t rows)
{
    SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b << " n=" << n);
    walk_refusal refusal;
    const loop_steps steps = walk_loop(a, b, n, rows, refusal);
    ASSERT_EQ(refusal, walk_refusal::none);
    const midpoint_run run(a, b, n);
    EXPECT_EQ(steps.samples, run.loop_samples());
    EXPECT_EQ(bits(steps.sum), bits(calkowanie::calkowanie(a, b, n)));
    EXPECT_EQ(bits(steps.step), bits(run.step()));
    EXPECT_EQ(steps.first_rows.size() + steps.left_out + steps.last_rows.size(), steps.samples);
    std::vector<loop_step> shown = steps.first_rows;
    shown.insert(shown.end(), steps.last_rows.begin(), steps.last_rows.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const loop_step& row = shown[i];
        double point = 0.0;
        run.fill_points(row.k, 1, &point);
        EXPECT_EQ(bits(row.x), bits(point)) << "k=" << row.k;
        EXPECT_EQ(bits(row.term), bits(row.f * steps.step));
        if (i > 0 && shown[i - 1].k + 1 == row.k) {
            EXPECT_EQ(bits(row.sum), bits(shown[i - 1].sum + row.term));
        }
    }
    if (!shown.empty()) {
        EXPECT_EQ(bits(shown.back().sum), bits(steps.sum));
        EXPECT_EQ(shown.back().k + 1, steps.samples);
    }
}

TEST(LoopSteps, LastSumIsTheEstimate)
{
    struct run_case {
        double a, b, n;
    };
    const run_case cases[] = {
        {0.0, 1.0, 4.0},
        {0.0, 3.141592653589793, 1000.0},
        {0.0, 10.0, 7.5},
        {-3.0, 7.0, 12345.0},
        {1e6, 1e6 + 10.0, 1000.0},
        // The points drift from the rule's, and the loop takes 6631 samples
        // where the rule has 6876.
        {76553370.15629871, 76553370.15768196, 6876.0},
        {1e-300, 3e-300, 5.0},
        {0.0, 1.0, 0.6},
    };
    for (const auto& c : cases) {
        expect_steps_of_the_loop(c.a, c.b, c.n, 10);
    }
    std::mt19937_64 random(34);
    std::uniform_real_distribution<double> start(-100.0, 100.0);
    std::uniform_real_distribution<double> width(0.0, 50.0);
    std::uniform_real_distribution<double> count(1.0, 3000.0);
    for (int i = 0; i < 200; ++i) {
        const double a = start(random);
        expect_steps_of_the_loop(a, a + width(random), std::floor(count(random)), 5);
    }
}

TEST(LoopSteps, KeepsTheEndsOfALongRun)
{
    walk_refusal refusal;
    const loop_steps steps = walk_loop(0.0, 1.0, 100.0, 3, refusal);
    ASSERT_EQ(refusal, walk_refusal::none);
    ASSERT_EQ(steps.first_rows.size(), 3u);
    ASSERT_EQ(steps.last_rows.size(), 3u);
    EXPECT_EQ(steps.left_out, 94u);
    EXPECT_EQ(steps.last_rows.front().k, 97u);
    // At most twice the rows each end: every row, none left out.
    const loop_steps short_run = walk_loop(0.0, 1.0, 6.0, 3, refusal);
    EXPECT_EQ(short_run.first_rows.size(), 6u);
    EXPECT_TRUE(short_run.last_rows.empty());
    EXPECT_EQ(short_run.left_out, 0u);
}

TEST(LoopSteps, RefusesWhatItCannotWalk)
{
    walk_refusal refusal;
    walk_loop(1e17, 100000000000001024.0, 1024.0, 5, refusal);
    EXPECT_EQ(refusal, walk_refusal::stalls);
    walk_loop(0.0, 1.0, 1e9, 5, refusal);
    EXPECT_EQ(refusal, walk_refusal::too_long);
    // No sample: nothing to walk, and the sum is 0 as calkowanie's.
    const loop_steps none = walk_loop(1.0, 0.0, 4.0, 5, refusal);
    EXPECT_EQ(refusal, walk_refusal::none);
    EXPECT_EQ(none.samples, 0u);
    EXPECT_EQ(none.sum, 0.0);
}

}  // namespace
