// A run's blocks counted apart and added up (block_counts.hpp), against the
// loop as it reads (described_loop): every block length, guesses of the
// binade wrong by any amount, records mangled on the way, a stitch from a
// sum part way, and blocks past the run's end, which hold no sample.
#include "calkowanie/block_counts.hpp"
#include "described_loop.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

using namespace calkowanie;

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

std::vector<double> records_of(const midpoint_run& run, std::size_t block, int offset)
{
    std::vector<double> records(blocks_of(run, block) * block_record_size);
    count_blocks(run, block, 0, blocks_of(run, block), records, offset);
    return records;
}

struct run_case {
    double a, b, n;
    const char* why;
};

// Runs whose sums cross many binades in their first blocks, stay subnormal,
// start at zero terms, or lie far out where the guess is rounding noise.
const run_case runs[] = {
    {0.0, 1000.0, 30000.0, "binades crossed in the first blocks"},
    {0.0, 1e-310, 5000.0, "a subnormal sum throughout"},
    {0.0, 4e-320, 700.0, "terms of a few units of the least double"},
    {-5.0, 5.0, 9999.5, "a fractional count across zero"},
    {1e15, 1e15 + 1000.0, 4000.0, "far out, where the guess is noise"},
    {0.0, 2 * 3.141592653589793, 64.0, "one block"},
    {0.0, 1.0, 1.0, "one sample"},
};

TEST(BlockCounts, AddUpToTheLoopWhateverTheGuesses)
{
    for (const run_case& c : runs) {
        SCOPED_TRACE(c.why);
        const midpoint_run run(c.a, c.b, c.n);
        const double expected = *described_loop(c.a, c.b, c.n, 1u << 20);
        for (const std::size_t block : {1u, 7u, 64u, 1000u, 65536u}) {
            for (const int offset : {0, 1, -1, 5, -3000}) {
                SCOPED_TRACE("blocks of " + std::to_string(block) + ", guesses off by " +
                             std::to_string(offset));
                const std::vector<double> records = records_of(run, block, offset);
                std::uint64_t made_again = 0;
                EXPECT_EQ(bits(add_blocks(run, block, 0, records, 0.0, &made_again)),
                          bits(expected));
                if (offset != 0) {
                    // Each block but those a zero sum and zero terms let
                    // through must be refused and made again.
                    EXPECT_GT(made_again, 0u);
                }
                // Stitched from the sum part way: the first half the plain
                // way, the rest from its records.
                const std::uint64_t half = blocks_of(run, block) / 2;
                double s = 0.0;
                for (std::uint64_t k = 0; k < half; ++k) {
                    s = add_block_again(run, block, k, s);
                }
                const std::span<const double> rest(records.data() + half * block_record_size,
                                                   records.size() - half * block_record_size);
                EXPECT_EQ(bits(add_blocks(run, block, half, rest, s)), bits(expected));
            }
        }
    }
}

// Blocks longer than the pieces their terms are made in (65536): counted a
// piece at a time without the terms, and made again a piece at a time where
// a guess is wrong or a piece cannot be counted so (the first block, from a
// zero sum).
TEST(BlockCounts, LongBlocksAddUpToTheLoop)
{
    const midpoint_run run(0.0, 1000.0, 1e7);
    const double expected = *described_loop(0.0, 1000.0, 1e7, 1u << 24);
    for (const std::size_t block : {65537u, 1000000u}) {
        for (const int offset : {0, 1}) {
            SCOPED_TRACE("blocks of " + std::to_string(block) + ", guesses off by " +
                         std::to_string(offset));
            const std::vector<double> records = records_of(run, block, offset);
            std::uint64_t made_again = 0;
            EXPECT_EQ(bits(add_blocks(run, block, 0, records, 0.0, &made_again)), bits(expected));
            // The first block at least is made again, and every block
            // whose sum crosses a binade (with blocks of 10^6, seven of
            // ten); with the guesses left alone, the others are counted.
            EXPECT_GT(made_again, 0u);
            if (offset == 0) {
                EXPECT_LT(made_again, blocks_of(run, block));
            }
        }
    }
}

TEST(BlockCounts, RecordsNoCountCouldBeAreMadeAgain)
{
    const midpoint_run run(0.0, 1000.0, 30000.0);
    const double expected = *described_loop(0.0, 1000.0, 30000.0, 1u << 20);
    const double junk[] = {std::numeric_limits<double>::quiet_NaN(), -2.0, 0.5, 0x1p53,
                           std::numeric_limits<double>::infinity(), 1e300, -1022.0 * 4 - 1};
    std::vector<double> records(blocks_of(run, 100) * block_record_size);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = junk[i % std::size(junk)];
    }
    std::uint64_t made_again = 0;
    EXPECT_EQ(bits(add_blocks(run, 100, 0, records, 0.0, &made_again)), bits(expected));
    EXPECT_EQ(made_again, blocks_of(run, 100));
}

TEST(BlockCounts, BlocksPastTheEndHoldNoSample)
{
    const midpoint_run run(0.0, 1000.0, 1000.0);
    ASSERT_EQ(blocks_of(run, 64), 16u);
    std::vector<double> records(20 * block_record_size);
    count_blocks(run, 64, 0, 20, records);
    EXPECT_EQ(bits(add_blocks(run, 64, 0, records, 0.0)),
              bits(*described_loop(0.0, 1000.0, 1000.0, 1u << 20)));
    EXPECT_EQ(bits(add_block_again(run, 64, 30, 1.5)), bits(1.5));
}

}  // namespace
