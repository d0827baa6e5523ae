// The sum's threads under stress, for ThreadSanitizer (the tsan preset) as
// much as for the result: many short runs on 2 to 8 threads in blocks of 1
// to 7 samples, so that blocks are claimed, posted, made again and dropped
// all the time, with the progress callback throwing at a random call and a
// helper failing at a random block.  Each run must either give the
// one-thread bits or pass on the exception that was thrown, and only that.
#include "calkowanie/midpoint_run.hpp"
#include "midpoint_sum.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <ostream>
#include <random>

using namespace calkowanie;

namespace {

struct callback_fault {};
struct helper_fault {};

struct stress_case {
    double a, b, n;
    unsigned threads;
    std::size_t block;
    std::uint64_t throwing_call;    // 0: the callback never throws
    std::uint64_t failing_block;    // a helper that claims it throws; ~0: none
};

std::ostream& operator<<(std::ostream& out, const stress_case& c)
{
    out.precision(17);
    return out << "a=" << c.a << " b=" << c.b << " n=" << c.n << " threads=" << c.threads
               << " block=" << c.block << " throwing call " << c.throwing_call
               << " failing block " << c.failing_block;
}

constexpr std::uint64_t no_block = ~std::uint64_t{0};

TEST(ThreadStress, ShortRunsGiveTheOneThreadBitsOrPassOnTheirFault)
{
    std::mt19937_64 random(20260611);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto pick = [&](std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    };
    int completed = 0;
    int callback_faults = 0;
    int helper_faults = 0;
    for (int i = 0; i < 600; ++i) {
        stress_case c{};
        c.a = uniform(-20, 20);
        c.b = c.a + uniform(0, 40);
        // Whole and fractional counts, a few samples to a few thousand.
        c.n = pick(0, 1) == 0 ? static_cast<double>(pick(1, 3000)) : uniform(0.5, 3000);
        c.threads = static_cast<unsigned>(pick(2, 8));
        c.block = static_cast<std::size_t>(pick(1, 7));
        const midpoint_run run(c.a, c.b, c.n);
        const std::uint64_t blocks = (run.loop_samples() + c.block - 1) / c.block;
        const std::uint64_t fault = pick(0, 3);
        c.throwing_call = (fault & 1) != 0 ? pick(1, blocks + 1) : 0;
        c.failing_block = (fault & 2) != 0 ? pick(0, blocks) : no_block;
        SCOPED_TRACE(testing::Message() << c);

        const double expected = sum_on_threads(run, 1, c.block, nullptr);
        std::atomic<bool> helper_threw{false};
        thread_sum_probe probe;
        probe.on_claim = [&](unsigned, std::uint64_t block) {
            if (block == c.failing_block) {
                helper_threw.store(true);
                throw helper_fault{};
            }
        };
        std::uint64_t calls = 0;
        const progress_callback progress = [&](const integration_progress&) {
            if (++calls == c.throwing_call) {
                throw callback_fault{};
            }
        };
        try {
            const double got = sum_on_threads(run, c.threads, c.block, &progress, &probe);
            ++completed;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
                << got << " instead of " << expected;
            ASSERT_FALSE(helper_threw.load()) << "a helper's fault was lost";
            ASSERT_EQ(calls, blocks);
        } catch (const callback_fault&) {
            ++callback_faults;
            ASSERT_EQ(calls, c.throwing_call);
        } catch (const helper_fault&) {
            ++helper_faults;
            ASSERT_TRUE(helper_threw.load());
        }
    }
    // Runs with no fault, and runs whose callback alone throws, are a fixed
    // share of the cases; how many helpers claim their failing block
    // depends on the schedule (ParallelSum.PassesOnAnExceptionFromAHelper
    // makes one fail for certain).
    EXPECT_GE(completed, 100);
    EXPECT_GE(callback_faults, 100);
    RecordProperty("helper_faults", helper_faults);
}

}  // namespace
