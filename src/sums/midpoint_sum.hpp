// The two ways of adding up the midpoint sum; both give the same bits.
#pragma once

#include "calkowanie/calkowanie.hpp"
#include "calkowanie/point_plan.hpp"

#include <cstddef>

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

// sum_before + |sin x| * h over the plan's points, in their order.  In both,
// `progress` may be null: nobody is watching.
double sum_on_one_thread(const planned_sum& part, std::size_t block,
                         const progress_callback* progress);

// `threads` is at least 2.  Falls back to one thread if threads cannot be had.
double sum_on_threads(const planned_sum& part, unsigned threads, std::size_t block,
                      const progress_callback* progress);

// calkowanie with blocks of `block` samples (0: the integrator's own choice).
// For the tests, which put block edges every few samples; the block length
// never changes a bit of the result.
double calkowanie_in_blocks(double a, double b, double n, const integration_options& options,
                            std::size_t block);

}  // namespace calkowanie
