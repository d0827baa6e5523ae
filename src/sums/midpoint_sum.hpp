// The two ways of adding up the midpoint sum; both give the same bits.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/point_plan.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace calkowanie {

// A planned stretch of a run, to be added to the sum of the samples before it.
struct planned_sum {
    const point_plan& plan;
    double h;  // greater than zero
    double sum_before;
    // For progress reports: the samples before the plan, and about how many
    // the whole run has.
    std::uint64_t samples_before;
    double samples_expected;
};

using progress_callback = std::function<void(const integration_progress&)>;

// y[i] = |sin x| * h for the plan's points begin + i, i < count, with the
// chain (which may be null) added beside them, as abs_sine_terms does.
void take_terms(const point_plan& plan, std::uint64_t begin, std::size_t count, double h,
                double* y, term_sum* chain);

// sum_before + |sin x| * h over the plan's points, in their order.  In both,
// `progress` may be null: nobody is watching.
double sum_on_one_thread(const planned_sum& part, std::size_t block,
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
double sum_on_threads(const planned_sum& part, unsigned threads, std::size_t block,
                      const progress_callback* progress, thread_sum_probe* probe = nullptr);

// calkowanie with blocks of `block` samples (0: the integrator's own choice).
// For the tests, which put block edges every few samples; the block length
// never changes a bit of the result.
double calkowanie_in_blocks(double a, double b, double n, const integration_options& options,
                            std::size_t block);

}  // namespace calkowanie
