// The sums' blocks for the page's workers (block_counts.hpp): each worker
// counts blocks of a long run and hands back their records, and the worker
// that answers the page adds them up, all through the sums' own code.  Block
// numbers cross as doubles, which hold them exactly.
#include "calkowanie/block_counts.hpp"
#include "calkowanie/midpoint_run.hpp"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" {

// Blocks first .. last - 1 of the run (a, b, n) in blocks of `block`
// samples, counted in the binades guessed for them (moved by guess_offset):
// block_record_size doubles a block into `records`.
EMSCRIPTEN_KEEPALIVE void web_count_blocks(double a, double b, double n, double block,
                                           double first, double last, int guess_offset,
                                           double* records)
{
    const calkowanie::midpoint_run run(a, b, n);
    const auto from = static_cast<std::uint64_t>(first);
    const auto to = static_cast<std::uint64_t>(last);
    calkowanie::count_blocks(run, static_cast<std::size_t>(block), from, to,
                             std::span<double>(records, (to - from) * calkowanie::block_record_size),
                             guess_offset);
}

// The run's blocks of `block` samples.
EMSCRIPTEN_KEEPALIVE double web_blocks_of(double a, double b, double n, double block)
{
    return static_cast<double>(
        calkowanie::blocks_of(calkowanie::midpoint_run(a, b, n), static_cast<std::size_t>(block)));
}

// s plus the blocks from `first` on whose `size` numbers of records are
// given; the blocks made again where a record did not apply are counted in
// *made_again.
EMSCRIPTEN_KEEPALIVE double web_add_blocks(double a, double b, double n, double block,
                                           double first, const double* records,
                                           std::size_t size, double s, double* made_again)
{
    const calkowanie::midpoint_run run(a, b, n);
    std::uint64_t again = 0;
    const double sum = calkowanie::add_blocks(run, static_cast<std::size_t>(block),
                                              static_cast<std::uint64_t>(first),
                                              std::span<const double>(records, size), s, &again);
    *made_again = static_cast<double>(again);
    return sum;
}

// s plus block k's terms, made here, as the loop adds them.
EMSCRIPTEN_KEEPALIVE double web_add_block_again(double a, double b, double n, double block,
                                                double k, double s)
{
    return calkowanie::add_block_again(calkowanie::midpoint_run(a, b, n),
                                       static_cast<std::size_t>(block),
                                       static_cast<std::uint64_t>(k), s);
}

}  // extern "C"
