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

double integrate(const midpoint_run& run, unsigned threads, std::size_t block,
                 const progress_callback* progress)
{
    if (run.stalls()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::uint64_t samples = run.loop_samples();
    if (samples == 0) {
        return 0.0;
    }
    if (block == 0) {
        // A short run gets blocks no longer than itself: clearing buffers it
        // never fills would cost more than its sum.  Any block length gives
        // the same bits.
        block = samples < default_block ? std::max<std::size_t>(smallest_block, samples)
                                        : default_block;
    }
    threads = choose_threads(static_cast<double>(samples), threads);
    return sum_on_threads(run, threads, block, progress);
}

}  // namespace

double calkowanie(double a, double b, double n)
{
    return integrate(midpoint_run(a, b, n), 0, 0, nullptr);
}

double calkowanie(double a, double b, double n, const integration_options& options)
{
    return calkowanie_in_blocks(midpoint_run(a, b, n), options, 0);
}

double calkowanie(const midpoint_run& run, const integration_options& options)
{
    return calkowanie_in_blocks(run, options, 0);
}

double calkowanie_in_blocks(const midpoint_run& run, const integration_options& options,
                            std::size_t block)
{
    return integrate(run, options.threads, block,
                     options.on_progress ? &options.on_progress : nullptr);
}

}  // namespace calkowanie
