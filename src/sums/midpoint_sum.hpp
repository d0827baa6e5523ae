// Adding up the midpoint sum of a run, on one thread or several, with the
// same bits.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/sine_terms.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace calkowanie {

using progress_callback = std::function<void(const integration_progress&)>;

// y[i] = |sin x| * h for the run's points begin + i, i < count.
void take_terms(const midpoint_run& run, std::uint64_t begin, std::size_t count, double* y);

// The whole numbers of units of the binade `exponent` in the run's terms
// begin .. begin + count - 1, as count_units would find them, without the
// terms: the sine's count of units (abs_sine_units) where it takes the
// points, and the points it leaves taken one by one.  Nullopt where it does
// not take them or a tie is among them: then the terms must be made and
// counted.  `scratch` has room for count doubles.
std::optional<std::uint64_t> units_without_terms(const midpoint_run& run, std::uint64_t begin,
                                                 std::size_t count, int exponent,
                                                 double* scratch);

// The binade that the sum of a run's first `sample` terms is guessed to lie
// in, from the integral of |sin| over their points: wrong now and then near
// a binade's ends, which add_units finds (binade_sum.hpp).
int guessed_binade(const midpoint_run& run, std::uint64_t sample);

// What the tests may see of the threads' work, and do to it: `on_claim` is
// called by each helper (numbered from 1; the calling thread is 0) with each
// block it claims, before it makes the block's terms, and may hold the helper
// there or throw; `made_again` counts the blocks the calling thread made
// itself because the helper that had claimed one had not posted it.  With
// helpers, each block's terms are counted in the binade its sum is guessed
// to start in: `guess_offset` is added to every guess (a test's way to make
// each one wrong), and `counted_again` counts the blocks whose count did not
// apply, which the calling thread counted again from the sum.
struct thread_sum_probe {
    std::function<void(unsigned helper, std::uint64_t block)> on_claim;
    std::atomic<std::uint64_t> made_again{0};
    int guess_offset = 0;
    std::atomic<std::uint64_t> counted_again{0};
};

// The sum of |sin x| * h over the points of a run that does not stall, in
// their order, in blocks of `block` samples, on the calling thread and
// threads - 1 helpers (as many as can be started, 63 at most).  `progress`
// is called on the calling thread after each block; it and `probe` may be
// null.  An exception from `progress`, from a helper or from `probe`'s hook
// reaches the caller once every helper has stopped.
double sum_on_threads(const midpoint_run& run, unsigned threads, std::size_t block,
                      const progress_callback* progress, thread_sum_probe* probe = nullptr);

// calkowanie with blocks of `block` samples (0: the integrator's own choice).
// For the tests, which put block edges every few samples; the block length
// never changes a bit of the result.
double calkowanie_in_blocks(const midpoint_run& run, const integration_options& options,
                            std::size_t block);

}  // namespace calkowanie
