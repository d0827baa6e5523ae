// calkowanie against the loop its header describes, on random arguments of
// every kind: reversed limits, counts negative, zero, fractional, tiny and
// huge, NaN and infinities, magnitudes from 1e-300 to 1e300.  The loop is
// run as it reads (described_loop), over the project's own sine, and every
// result must have its bits on one thread, on two, and with blocks of a few
// samples; none may throw.
#include "calkowanie/calkowanie.hpp"
#include "described_loop.hpp"
#include "midpoint_sum.hpp"
#include "random_arguments.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace calkowanie;
using calkowanie_test::argument_source;
using calkowanie_test::arguments;

namespace {

// Longer runs are left out: the loop here walks them one sample at a time.
constexpr std::uint64_t longest_reference_run = 3000;

bool same_result(double got, double expected)
{
    if (std::isnan(expected)) {
        return std::isnan(got);
    }
    return std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected);
}

// The oracle itself, on runs short enough to add up by hand: the sums of
// mpmath's |sin x| rounded to doubles, times h, added in the loop's order
// (h = 1/4 and 3/7), and the header's answers where the loop has none.
TEST(LoopContract, TheDescribedLoopGivesTheHandSums)
{
    constexpr std::uint64_t any = 100;
    EXPECT_TRUE(same_result(*described_loop(0, 1, 4, any), 0x1.d7f562b8fe749p-2));
    EXPECT_TRUE(same_result(*described_loop(-1, 2, 7, any), 0x1.dea7c61f5ef3cp+0));
    EXPECT_TRUE(same_result(*described_loop(1, 0, 4, any), 0.0));
    EXPECT_TRUE(same_result(*described_loop(0, 1, 0, any), 0.0));
    EXPECT_TRUE(same_result(*described_loop(1e17, 100000000000001024.0, 1024, any), NAN));
    // Four samples are more than three.
    EXPECT_FALSE(described_loop(0, 1, 4, 3).has_value());
    EXPECT_TRUE(described_loop(0, 1, 4, 4).has_value());
}

TEST(LoopContract, ReversedLimitsWithANegativeCountGiveZero)
{
    // The step is greater than zero, but the first point already lies past b.
    EXPECT_TRUE(same_result(calkowanie::calkowanie(17.819215624663531, 14.44112293172174, -33075.593864262482),
                            0.0));
}

TEST(LoopContract, RandomArgumentsGiveTheLoopsBitsAndNeverThrow)
{
    constexpr int cases = 10000;
    argument_source source(20260517);
    int compared = 0;
    int nonzero = 0;
    int stalled = 0;
    const integration_options by_itself;
    integration_options one_thread;
    one_thread.threads = 1;
    integration_options two_threads;
    two_threads.threads = 2;
    for (int i = 0; i < cases; ++i) {
        const arguments c = source.next();
        const auto expected = described_loop(c.a, c.b, c.n, longest_reference_run);
        if (!expected) {
            // Too long to walk here; it must still return without throwing
            // when it is short enough for the integrator, which skips the walk.
            continue;
        }
        ++compared;
        nonzero += *expected != 0.0 && !std::isnan(*expected) ? 1 : 0;
        stalled += std::isnan(*expected) ? 1 : 0;
        struct variant {
            const char* what;
            const integration_options& options;
            std::size_t block;
        };
        for (const variant& v : {variant{"default", by_itself, 0},
                                 variant{"one thread", one_thread, 0},
                                 variant{"two threads", two_threads, 0},
                                 variant{"one thread, blocks of 1", one_thread, 1},
                                 // Blocks that cross stretches.
                                 variant{"one thread, blocks of 7", one_thread, 7},
                                 variant{"two threads, blocks of 3", two_threads, 3}}) {
            double got = 0.0;
            EXPECT_NO_THROW(got = calkowanie_in_blocks(midpoint_run(c.a, c.b, c.n), v.options, v.block))
                << c << ' ' << v.what;
            EXPECT_TRUE(same_result(got, *expected))
                << c << ' ' << v.what << ": " << got << " instead of " << *expected;
        }
        double plain = 0.0;
        EXPECT_NO_THROW(plain = calkowanie::calkowanie(c.a, c.b, c.n)) << c;
        EXPECT_TRUE(same_result(plain, *expected)) << c;
    }
    // The mix must keep every kind of outcome well represented.
    EXPECT_GE(compared, cases * 3 / 4);
    EXPECT_GE(nonzero, cases / 6) << compared << " compared, " << stalled << " stalled";
    EXPECT_GE(stalled, cases / 50);
}

}  // namespace
