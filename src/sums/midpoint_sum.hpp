// The two ways of adding up the midpoint sum; both give the same bits.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "calkowanie/sine_terms.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace calkowanie {

using progress_callback = std::function<void(const integration_progress&)>;

// y[i] = |sin x| * h for the run's points begin + i, i < count, with the
// chain (which may be null) added beside them, as abs_sine_terms does.
void take_terms(const midpoint_run& run, std::uint64_t begin, std::size_t count, double* y,
                term_sum* chain);

// The sum of |sin x| * h over the points of a run that does not stall, in
// their order.  In both, `progress` may be null: nobody is watching.
double sum_on_one_thread(const midpoint_run& run, std::size_t block,
                         const progress_callback* progress);

// What the tests may see of the threads' work: `on_claim` is called by each
// thread (0 is the caller) with each block it claims, before it takes the
// block's sines; `rescued` counts the blocks a thread added in place of the
// thread that had claimed them and stalled.
struct thread_sum_probe {
    std::function<void(unsigned thread, std::uint64_t block)> on_claim;
    std::atomic<std::uint64_t> rescued{0};
};

// `threads` is at least 2.  Falls back to one thread if threads cannot be had.
// `probe` may be null.
double sum_on_threads(const midpoint_run& run, unsigned threads, std::size_t block,
                      const progress_callback* progress, thread_sum_probe* probe = nullptr);

// calkowanie with blocks of `block` samples (0: the integrator's own choice).
// For the tests, which put block edges every few samples; the block length
// never changes a bit of the result.
double calkowanie_in_blocks(const midpoint_run& run, const integration_options& options,
                            std::size_t block);

}  // namespace calkowanie
