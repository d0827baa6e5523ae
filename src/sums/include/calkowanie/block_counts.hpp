// A run's sum made a block at a time in other processes and added up in one,
// with the loop's bits: for a caller that spreads a run over workers that
// share no memory with each other (the page's Web Workers), where the sums'
// own threads cannot run.
//
// The run's samples fall in blocks of `block` samples, block k holding
// samples k * block onwards, the last block shorter.  Whoever makes a block's
// terms counts their additions in whole units of the binade that the sum is
// guessed to start the block in (count_blocks), and hands on a few numbers a
// block, its record.  Whoever adds up the sum applies the records in the
// blocks' order (add_blocks), a few operations each, and where a record does
// not apply to the sum as it stands (a wrong guess, a binade crossed within
// the block) makes that block's terms again and adds them from the sum
// (add_block_again).  The result is the loop's sum, bit for bit, whatever the
// guesses, the block length and the hands the blocks went through: the sums'
// threads work the same way (doc/design/sums.md has the proof).
#pragma once

#include "calkowanie/midpoint_run.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace calkowanie {

// A block's record: doubles, so that it crosses to JavaScript and back
// exactly.
constexpr std::size_t block_record_size = 2;

// The run's blocks of `block` samples (at least 1): the last one may be
// shorter.
std::uint64_t blocks_of(const midpoint_run& run, std::size_t block);

// Blocks first .. last - 1 of the run (last at most blocks_of), each one's
// terms made and counted: block_record_size numbers a block into `records`.
// `guess_offset` moves every guess of a binade by that many (for tests, which
// make the guesses wrong).  The run must not stall.
void count_blocks(const midpoint_run& run, std::size_t block, std::uint64_t first,
                  std::uint64_t last, std::span<double> records, int guess_offset = 0);

// s, the sum before block `first`, plus the blocks counted in `records`, in
// order: each record applied, and each block whose record does not apply made
// again and added by add_block_again, counted in `made_again` if given.
// Records from anywhere are safe to read: one that no count could be is taken
// as one that does not apply.
double add_blocks(const midpoint_run& run, std::size_t block, std::uint64_t first,
                  std::span<const double> records, double s,
                  std::uint64_t* made_again = nullptr);

// s plus block k's terms, made here and added as the loop adds them.
double add_block_again(const midpoint_run& run, std::size_t block, std::uint64_t k, double s);

}  // namespace calkowanie
