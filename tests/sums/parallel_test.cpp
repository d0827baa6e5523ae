#include "calkowanie/calkowanie.hpp"
#include "midpoint_sum.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

using namespace calkowanie;

namespace {

struct run_case {
    const char* what;
    double a, b, n;
};

std::ostream& operator<<(std::ostream& out, const run_case& c)
{
    return out << c.what << ": a=" << c.a << " b=" << c.b << " n=" << c.n;
}

constexpr run_case run_cases[] = {
    {"many samples", 0, 1, 20000},
    {"wide range", -3, 1000, 30000},
    {"fractional count", -3, 7, 12345.5},
    {"whole blocks, then nothing", 0, 8192, 8192},
    {"fewer samples than threads", 0, 1, 2},
    {"reversed limits", 1000, 0, 1e6},
    {"negative step", 0, 1000, -1e6},
    {"stalled at the start", 1e17, 100000000000001024.0, 1024},
    // Step 0.75: the points move by rounding to the next whole number until
    // 2^53, where the doubles are 2 apart; a few blocks in, they stop.
    {"stalled after ten thousand samples", 0x1p53 - 10000, 0x1p53 + 110, 13480},
};

bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

TEST(ParallelSum, GivesTheOneThreadBitsForEveryThreadCount)
{
    for (const auto& c : run_cases) {
        integration_options one_thread;
        one_thread.threads = 1;
        const double expected = calkowanie::calkowanie(c.a, c.b, c.n, one_thread);
        EXPECT_TRUE(same_bits(calkowanie::calkowanie(c.a, c.b, c.n), expected)) << c;

        for (unsigned threads : {2u, 3u, 8u}) {
            // Small blocks put block edges at every few samples.
            for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
                integration_options forced;
                forced.threads = threads;
                const double got = calkowanie_in_blocks(midpoint_run(c.a, c.b, c.n), forced, block);
                EXPECT_TRUE(same_bits(got, expected))
                    << c << " threads=" << threads << " block=" << block << ": " << got
                    << " instead of " << expected;
            }
        }
    }
}

TEST(ParallelSum, GivesTheOneThreadBitsOnLongRuns)
{
    integration_options one_thread;
    one_thread.threads = 1;
    const double expected = calkowanie::calkowanie(-3, 1000, 3e6, one_thread);
    for (unsigned threads : {2u, 3u, 8u}) {
        integration_options forced;
        forced.threads = threads;
        EXPECT_TRUE(same_bits(calkowanie::calkowanie(-3, 1000, 3e6, forced), expected)) << threads;
    }
    EXPECT_TRUE(same_bits(calkowanie::calkowanie(-3, 1000, 3e6), expected));
}

TEST(ParallelSum, StalledRunsGiveNanAndOthersDoNot)
{
    integration_options two;
    two.threads = 2;
    EXPECT_TRUE(std::isnan(calkowanie::calkowanie(0x1p53 - 10000, 0x1p53 + 110, 13480, two)));
    EXPECT_FALSE(std::isnan(calkowanie::calkowanie(0, 1, 1e6, two)));
}

// A thread that stops for a long while on a block it has claimed, as one that
// another program pushed off its core: the others take its block over, and
// the sum keeps the one-thread bits.  The calling thread and a helper in turn.
TEST(ParallelSum, TakesOverTheBlockOfAStalledThread)
{
    const double a = -3;
    const double b = 1000;
    const double n = 2e7;
    integration_options one_thread;
    one_thread.threads = 1;
    const double expected = calkowanie::calkowanie(a, b, n, one_thread);
    const midpoint_run run(a, b, n);
    for (unsigned stalled : {0u, 1u}) {
        thread_sum_probe probe;
        std::atomic<bool> stopped{false};
        probe.on_claim = [&](unsigned thread, std::uint64_t) {
            if (thread == stalled && !stopped.exchange(true)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        };
        const double got = sum_on_threads(run, 2, 10000, nullptr, &probe);
        EXPECT_TRUE(same_bits(got, expected)) << "thread " << stalled << " stalled: " << got
                                              << " instead of " << expected;
        ASSERT_TRUE(stopped.load()) << "thread " << stalled << " claimed no block";
        EXPECT_GE(probe.rescued.load(), 1u) << "thread " << stalled << " stalled";
    }
}

TEST(ParallelSum, ReportsGrowingProgressOnTheCallingThread)
{
    const auto caller = std::this_thread::get_id();
    std::vector<integration_progress> reports;
    bool all_on_caller = true;
    integration_options options;
    options.threads = 3;
    options.on_progress = [&](const integration_progress& p) {
        all_on_caller = all_on_caller && std::this_thread::get_id() == caller;
        reports.push_back(p);
    };
    // Ten thousand blocks: the threads claim them as they come free, and the
    // calling thread reports between its own. How many reports it makes
    // depends on the scheduler (a helper may take a long stretch of blocks
    // while the caller waits for a core), so only a few are required; the
    // run is long enough, tens of milliseconds, that the caller adds blocks
    // of its own more than once however busy the machine is.
    calkowanie_in_blocks(midpoint_run(0, 1, 3e7), options, 3000);

    EXPECT_TRUE(all_on_caller);
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GT(reports[i].samples_done, reports[i - 1].samples_done);
    }
    EXPECT_LE(reports.back().samples_done, 30000000u);
    EXPECT_NEAR(reports.back().samples_expected, 3e7, 1e-6);
}

TEST(OneThreadSum, ReportsProgressEveryBlock)
{
    std::vector<std::uint64_t> done;
    integration_options options;
    options.threads = 1;
    options.on_progress = [&](const integration_progress& p) { done.push_back(p.samples_done); };
    calkowanie_in_blocks(midpoint_run(0, 1, 1000), options, 100);
    EXPECT_EQ(done.size(), 10u);
    EXPECT_EQ(done.front(), 100u);
}

}  // namespace
