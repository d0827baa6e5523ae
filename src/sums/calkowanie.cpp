#include "calkowanie/calkowanie.hpp"

#include "midpoint_sum.hpp"
#include "calkowanie/usable_processors.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace calkowanie {

namespace {

// Samples between two progress reports, and the size of the blocks that the
// threads take turns at: small enough that the blocks a thread holds stay in
// the core's own (second-level) cache, large enough that handing over between
// cores is rare, so that a thread that must sleep until the other's value
// comes (when another program shares the cores) does so seldom.
constexpr std::size_t default_block = 16384;

constexpr std::size_t smallest_block = 64;

// Below this many samples (about a millisecond of work) starting threads
// costs more than it saves.
constexpr double parallel_threshold = 1 << 17;

unsigned choose_threads(double samples_expected, unsigned requested)
{
    if (requested != 0) {
        return requested;
    }
    if (!(samples_expected >= parallel_threshold)) {
        return 1;
    }
    // Pinned to one core, more threads than one only slow the sum down.
    return usable_processors();
}

// Points planned at a time: far more than any run finishes in a lifetime,
// and few enough that a count never overflows.
constexpr std::uint64_t plan_limit = std::uint64_t{1} << 62;

double integrate(double a, double b, double n, unsigned threads, std::size_t block,
                 const progress_callback* progress)
{
    const double h = (b - a) / n;
    // A step that does not move forward would walk away from b forever;
    // the negated test also catches a NaN step.
    if (!(h > 0.0)) {
        return 0.0;
    }
    // x_0 = a + h/2,  x_{k+1} = x_k + h,  s += |sin x_k| * h  while b > x_k
    point_plan plan = plan_points(a + h / 2.0, b, h, plan_limit);
    if (plan.end == plan_end::stalled) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // n is a divisor, not a count of samples: reversed limits with a negative
    // count give a step greater than zero whose first point already lies past
    // b, and a fractional count one sample more than its whole part.  The
    // plan counts the samples; a run longer than one plan has more than
    // anything below.
    const bool counted = plan.end == plan_end::ended;
    if (counted && plan.samples == 0) {
        return 0.0;
    }
    if (block == 0) {
        // A short run gets blocks no longer than itself: clearing buffers it
        // never fills would cost more than its sum.  Any block length gives
        // the same bits.
        block = counted && plan.samples < default_block
                    ? std::max<std::size_t>(smallest_block, plan.samples)
                    : default_block;
    }
    threads = choose_threads(counted ? static_cast<double>(plan.samples) : n, threads);
    double s = 0.0;
    std::uint64_t done = 0;
    for (;;) {
        const planned_sum part{plan, h, s, done, n};
        s = threads == 1 ? sum_on_one_thread(part, block, progress)
                         : sum_on_threads(part, threads, block, progress);
        if (plan.end == plan_end::ended) {
            return s;
        }
        done += plan.samples;
        plan = plan_points(plan.next_point, b, h, plan_limit);
        if (plan.end == plan_end::stalled) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
}

}  // namespace

double calkowanie(double a, double b, double n)
{
    return integrate(a, b, n, 0, 0, nullptr);
}

double calkowanie(double a, double b, double n, const integration_options& options)
{
    return calkowanie_in_blocks(a, b, n, options, 0);
}

double calkowanie_in_blocks(double a, double b, double n, const integration_options& options,
                            std::size_t block)
{
    return integrate(a, b, n, options.threads, block,
                     options.on_progress ? &options.on_progress : nullptr);
}

}  // namespace calkowanie
