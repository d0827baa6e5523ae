#include "calkowanie/calkowanie.hpp"
#include "binade_sum.hpp"
#include "midpoint_sum.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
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

// A stretch of a run counted without its terms, where the sine's count of
// units settles them, must give the count the terms give; and it must be
// taken where a run's sum is well inside its binade, or the sums would make
// every term again.  Places in the run, each counted in the binade of the
// loop's sum before it.
TEST(ParallelSum, CountsWithoutTheTermsAsTheTermsCount)
{
    struct place {
        double a, b, n;
        std::uint64_t begin;
        std::size_t count;
        bool taken;  // must the count be made without the terms?
    };
    const place places[] = {
        {0, 1000, 1e7, 5000000, 2048, true},
        {0, 1000, 1e7, 9990000, 1000, true},
        {0, 1000, 1e7, 3000001, 7, true},
        {-3, 1000, 3e6, 2000000, 2048, true},
        // Negative points: the sine's count does not take them.
        {-3, 1000, 3e6, 0, 100, false},
        // h / unit above 2^34 (h = 10^-3, the unit 2^-44): the margin the
        // count would need is above 2^-8.
        {0, 1000, 1e6, 500000, 2048, false},
        // Far out: h / unit is far too large for a short estimate.
        {0, 1e6, 1e3, 100, 500, false},
    };
    for (const place& p : places) {
        const midpoint_run run(p.a, p.b, p.n);
        std::vector<double> before(p.begin);
        take_terms(run, 0, before.size(), before.data());
        double s = 0.0;
        for (double t : before) {
            s += t;
        }
        const int binade = binade_of(s);
        std::vector<double> terms(p.count);
        take_terms(run, p.begin, p.count, terms.data());
        const binade_count from_terms = count_units(terms.data(), p.count, binade);
        std::vector<double> scratch(p.count);
        const std::optional<std::uint64_t> units =
            units_without_terms(run, p.begin, p.count, binade, scratch.data());
        EXPECT_EQ(units.has_value(), p.taken) << p.a << " " << p.b << " " << p.begin;
        if (units) {
            ASSERT_TRUE(from_terms.counted);
            EXPECT_FALSE(from_terms.tied);
            EXPECT_EQ(*units, from_terms.units) << p.a << " " << p.b << " " << p.begin;
        }
    }
}

TEST(ParallelSum, StalledRunsGiveNanAndOthersDoNot)
{
    integration_options two;
    two.threads = 2;
    EXPECT_TRUE(std::isnan(calkowanie::calkowanie(0x1p53 - 10000, 0x1p53 + 110, 13480, two)));
    EXPECT_FALSE(std::isnan(calkowanie::calkowanie(0, 1, 1e6, two)));
}

// A way to hold the calling thread in a progress report until a helper has
// claimed a block, and that helper until the test lets it go: so that a test
// sees a helper at work however the system schedules the threads.
class claim_watch {
public:
    // Called by a helper on each claim.
    void claimed(std::uint64_t block)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!first_) {
            first_ = block;
            changed_.notify_all();
        }
    }

    // Waits until some helper has claimed a block, and returns the first.
    std::uint64_t wait_for_claim()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return first_.has_value(); });
        return *first_;
    }

    // Lets the first claimer go on.
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    void hold_until_released()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::uint64_t> first_;
    bool released_ = false;
};

// A helper that claims a block and then does not go on, as one that another
// program pushed off its core: the calling thread makes that block itself
// and adds it, and the sum keeps the one-thread bits.  The helper is held
// until the block has been added without it.
TEST(ParallelSum, MakesTheBlockOfAHeldHelperItself)
{
    const midpoint_run run(-3, 1000, 2e6);
    constexpr std::size_t block = 10000;
    integration_options one_thread;
    one_thread.threads = 1;
    const double expected = calkowanie::calkowanie(run, one_thread);
    for (unsigned threads : {2u, 3u}) {
        claim_watch watch;
        thread_sum_probe probe;
        // Helper 1's first block is held.
        probe.on_claim = [&](unsigned helper, std::uint64_t claimed) {
            if (helper == 1) {
                watch.claimed(claimed);
                if (claimed == watch.wait_for_claim()) {
                    watch.hold_until_released();
                }
            }
        };
        std::optional<std::uint64_t> held;
        bool released = false;
        const progress_callback progress = [&](const integration_progress& p) {
            if (!held) {
                held = watch.wait_for_claim();
            }
            if (!released && p.samples_done >= (*held + 1) * block) {
                released = true;
                watch.release();
            }
        };
        const double got = sum_on_threads(run, threads, block, &progress, &probe);
        EXPECT_TRUE(same_bits(got, expected)) << threads << " threads: " << got << " instead of "
                                              << expected;
        EXPECT_TRUE(released) << threads << " threads";
        EXPECT_GE(probe.made_again.load(), 1u) << threads << " threads";
    }
}

// With helpers, each block is counted in the binade its sum is guessed to
// start in.  Every guess made wrong (one binade too high, or too low): every
// count is refused and the block counted again from the sum, with the loop's
// bits, walked here one point at a time.  Left as guessed, few blocks are
// counted again: those that cross a binade, and a guess near a binade's end.
TEST(ParallelSum, WrongGuessesOfTheBinadeAreCountedAgain)
{
    const double a = -3;
    const double b = 1000;
    const double n = 3e5;
    const midpoint_run run(a, b, n);
    const double h = run.step();
    double expected = 0.0;
    for (double x = a + h / 2.0; b > x; x += h) {
        expected += funkcja(x) * h;
    }
    constexpr std::size_t block = 1000;
    const std::uint64_t blocks = (run.loop_samples() + block - 1) / block;
    for (unsigned threads : {2u, 3u, 8u}) {
        for (int offset : {-1, 0, 1}) {
            thread_sum_probe probe;
            probe.guess_offset = offset;
            const double got = sum_on_threads(run, threads, block, nullptr, &probe);
            EXPECT_TRUE(same_bits(got, expected))
                << threads << " threads, guesses off by " << offset << ": " << got
                << " instead of " << expected;
            // A block the calling thread made in a late helper's place is
            // counted from the sum at once.
            const std::uint64_t again = probe.counted_again.load();
            if (offset != 0) {
                EXPECT_EQ(again + probe.made_again.load(), blocks)
                    << threads << " threads, off by " << offset;
            } else {
                EXPECT_LT(again, blocks / 10) << threads << " threads";
            }
        }
    }
}

// One report after each block, on the calling thread, whatever the thread
// count and however the threads are scheduled: the calling thread adds
// every block.
TEST(ParallelSum, ReportsEveryBlockOnTheCallingThread)
{
    // h = 1: the points 0.5, 1.5, ..., 100000.5, all exact.
    const midpoint_run run(0, 100001, 100001);
    const auto caller = std::this_thread::get_id();
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        std::vector<std::uint64_t> done;
        bool all_on_caller = true;
        integration_options options;
        options.threads = threads;
        options.on_progress = [&](const integration_progress& p) {
            all_on_caller = all_on_caller && std::this_thread::get_id() == caller;
            EXPECT_EQ(p.samples_expected, 100001.0);
            done.push_back(p.samples_done);
        };
        calkowanie_in_blocks(run, options, 3000);
        EXPECT_TRUE(all_on_caller) << threads << " threads";
        // 33 whole blocks of 3000, then the last 2 samples.
        ASSERT_EQ(done.size(), 34u) << threads << " threads";
        for (std::size_t i = 0; i + 1 < done.size(); ++i) {
            EXPECT_EQ(done[i], 3000 * (i + 1)) << threads << " threads";
        }
        EXPECT_EQ(done.back(), 100001u) << threads << " threads";
    }
}

struct stop_here {};

// An exception from the progress callback reaches the caller, on any thread
// count, once the helpers have stopped; nothing aborts.
TEST(ParallelSum, PassesOnAnExceptionFromTheCallback)
{
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        int calls = 0;
        integration_options options;
        options.threads = threads;
        options.on_progress = [&](const integration_progress&) {
            if (++calls == 3) {
                throw stop_here{};
            }
        };
        EXPECT_THROW(calkowanie::calkowanie(0, 1000, 3e8, options), stop_here) << threads;
        EXPECT_EQ(calls, 3) << threads;
    }
}

// An exception in a helper (here from the test's hook, where a failed
// allocation or any other fault would come from) reaches the caller too.
TEST(ParallelSum, PassesOnAnExceptionFromAHelper)
{
    const midpoint_run run(0, 1000, 3e7);
    for (unsigned threads : {2u, 8u}) {
        claim_watch watch;
        thread_sum_probe probe;
        probe.on_claim = [&](unsigned, std::uint64_t claimed) {
            watch.claimed(claimed);
            throw std::bad_alloc();
        };
        // The calling thread goes on once a helper has failed.
        const progress_callback progress = [&](const integration_progress&) {
            watch.wait_for_claim();
        };
        EXPECT_THROW(sum_on_threads(run, threads, 10000, &progress, &probe), std::bad_alloc)
            << threads;
    }
}

}  // namespace
