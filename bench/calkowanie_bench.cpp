// Long runs: the one-thread loop against the run spread over the cores, and
// both against the plain loop with the platform's sine (plain_sine_loop), the
// loop a person would write.  Short runs: calkowanie against the bare loop it
// grew from, to show that the choice of path and the progress checks cost
// nothing measurable.  The sine alone: funkcja and abs_sine_block per sample.
// The floor: the additions alone.  With SLEEF found, its vector sines in the
// same loop (sleef_peers.cpp).
#include "calkowanie/calkowanie.hpp"
#include "calkowanie/midpoint_run.hpp"
#include "binade_sum.hpp"
#include "sine_accurate.hpp"
#include "calkowanie/sine.hpp"
#include "calkowanie/sine_terms.hpp"
#include "described_loop.hpp"
#include "sine_internal.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>
#include <vector>

using namespace calkowanie;

namespace {

// The loop as it stood before long runs were spread over threads.  The loops
// here are kept out of line and out of the compiler's analysis (noipa), as
// calkowanie is: with noinline alone, GCC found plain_loop free of side
// effects and took it once for all of a benchmark's iterations (10^7
// samples "took" no time at all).
[[gnu::noipa]] double bare_loop(double a, double b, double n)
{
    double s = 0.0;
    const double h = (b - a) / n;
    if (!(h > 0.0)) {
        return s;
    }
    for (double x = a + h / 2.0; b > x;) {
        s += std::fabs(std::sin(x)) * h;
        const double next = x + h;
        if (next == x) {
            return NAN;
        }
        x = next;
    }
    return s;
}

// for (x...) s += |sin x| * h, with the platform's sin.
[[gnu::noipa]] double plain_loop(double a, double b, double n)
{
    const double h = (b - a) / n;
    double s = 0.0;
    for (double x = a + h / 2.0; b > x; x += h) {
        s += std::fabs(std::sin(x)) * h;
    }
    return s;
}

// The floor no sine can lower: the sum's chain of dependent additions alone,
// over terms already computed (a 4096-term buffer, read over and over).
[[gnu::noipa]] double addition_chain(std::int64_t count, const double* terms)
{
    double s = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        s += terms[i & 4095];
    }
    return s;
}

void additions_alone(benchmark::State& state)
{
    std::vector<double> terms(4096);
    for (std::size_t i = 0; i < terms.size(); ++i) {
        terms[i] = 1e-5 * static_cast<double>(i % 97);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(addition_chain(state.range(0), terms.data()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Whether calkowanie gives the described loop's bits for these arguments
// (a run too long to walk here passes): a benchmark of a wrong sum is
// stopped before it is timed.
bool gives_the_loops_bits(benchmark::State& state, double a, double b, double n,
                          const integration_options& options = {})
{
    constexpr std::uint64_t longest_walk = 1'000'000;
    const auto expected = described_loop(a, b, n, longest_walk);
    if (expected && std::bit_cast<std::uint64_t>(*expected) !=
                        std::bit_cast<std::uint64_t>(calkowanie::calkowanie(a, b, n, options))) {
        state.SkipWithError("calkowanie differs from the described loop");
        return false;
    }
    return true;
}

void plain_sine_loop(benchmark::State& state)
{
    const auto samples = static_cast<double>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain_loop(0, 1000, samples));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Points of [0, 1000] as the sums meet them, a block at a time.
std::vector<double> sample_points()
{
    std::vector<double> xs(4096);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = 1000.0 * (static_cast<double>(i) + 0.5) / static_cast<double>(xs.size());
    }
    return xs;
}

void sine_funkcja(benchmark::State& state)
{
    const std::vector<double> xs = sample_points();
    for (auto _ : state) {
        for (double x : xs) {
            benchmark::DoNotOptimize(funkcja(x));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void sine_block(benchmark::State& state)
{
    const std::vector<double> xs = sample_points();
    std::vector<double> ys(xs.size());
    for (auto _ : state) {
        abs_sine_block(xs.data(), ys.data(), xs.size());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

// abs_sine_block on one vector width (range(0): sine_detail::vector_width).
void sine_block_on(benchmark::State& state)
{
    const auto width = static_cast<sine_detail::vector_width>(state.range(0));
    if (!sine_detail::vector_width_available(width)) {
        state.SkipWithError("the processor lacks this width");
        return;
    }
    const std::vector<double> xs = sample_points();
    std::vector<double> ys(xs.size());
    for (auto _ : state) {
        sine_detail::abs_sine_block_on(width, xs.data(), ys.data(), xs.size());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

// The correctly rounded terms of a block of points made in the registers,
// as the sums make them where a block is not counted without its terms.
void progression_terms(benchmark::State& state)
{
    constexpr std::size_t points = 4096;
    std::vector<double> ys(points);
    // Points 2^-17 apart near 500, as in 10^8 samples on [0, 1000].
    const point_progression progression{500.0, 0x1p-17, 0.0};
    for (auto _ : state) {
        abs_sine_terms(progression, ys.data(), points, 1e-5);
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}

// The same block counted in the units of the binade [256, 512), where the
// sum of 10^8 samples on [0, 1000] spends most of its time, without the
// terms: the sums' way.
void progression_units(benchmark::State& state)
{
    constexpr std::size_t points = 4096;
    std::vector<double> unsettled(points);
    const point_progression progression{500.0, 0x1p-17, 0.0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            abs_sine_units(progression, points, 1e-5, 0x1p-44, unsettled.data()).units);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}

// The sum's additions alone over a block the same size, for the comparison.
void block_additions(benchmark::State& state)
{
    constexpr std::size_t points = 4096;
    std::vector<double> terms(points, 1e-7);
    double s = 0.0;
    for (auto _ : state) {
        s = addition_chain(points, terms.data()) + s;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}

// The same count of additions as block_additions, counted in the units of
// the sum's binade instead (terms as the sum of 10^8 samples on [0, 1000]
// makes them near s = 300), and applied to the sum.
void block_count(benchmark::State& state)
{
    constexpr std::size_t points = 4096;
    std::vector<double> terms(points);
    for (std::size_t i = 0; i < points; ++i) {
        terms[i] = funkcja(470.0 + 1e-5 * static_cast<double>(i)) * 1e-5;
    }
    double s = 300.0;
    for (auto _ : state) {
        double t = s;
        benchmark::DoNotOptimize(
            calkowanie::add_units(t, calkowanie::count_units(terms.data(), points, calkowanie::binade_of(s))));
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}

void platform_sine(benchmark::State& state)
{
    const std::vector<double> xs = sample_points();
    for (auto _ : state) {
        for (double x : xs) {
            benchmark::DoNotOptimize(std::fabs(std::sin(x)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void one_thread(benchmark::State& state)
{
    integration_options options;
    options.threads = 1;
    const auto samples = static_cast<double>(state.range(0));
    if (!gives_the_loops_bits(state, 0, 1000, samples, options)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(calkowanie::calkowanie(0, 1000, samples, options));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void all_cores(benchmark::State& state)
{
    const auto samples = static_cast<double>(state.range(0));
    if (!gives_the_loops_bits(state, 0, 1000, samples)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(calkowanie::calkowanie(0, 1000, samples));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// {samples, threads}.
void some_threads(benchmark::State& state)
{
    integration_options options;
    options.threads = static_cast<unsigned>(state.range(1));
    const auto samples = static_cast<double>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(calkowanie::calkowanie(0, 1000, samples, options));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Another program keeping one core busy, as a browser on a student's
// machine does: a thread that spins until the timing ends.  (A thread of this
// process rather than another process, so that one run of the benchmark
// program shows it; the scheduler shares the cores out alike.)
class busy_core {
public:
    busy_core()
        : spinner_([this] {
              while (!stop_.load(std::memory_order_relaxed)) {
              }
          })
    {
    }
    ~busy_core()
    {
        stop_.store(true);
        spinner_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread spinner_;
};

// The default run (threads 0: every core) or one thread, beside a busy core.
void beside_a_busy_core(benchmark::State& state)
{
    integration_options options;
    options.threads = static_cast<unsigned>(state.range(1));
    const auto samples = static_cast<double>(state.range(0));
    const busy_core busy;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calkowanie::calkowanie(0, 1000, samples, options));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Large arguments, one at a time: 4096 points spread over [1e9, 2e9].
std::vector<double> large_points()
{
    std::vector<double> xs(4096);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = 1e9 + 1e9 * (static_cast<double>(i) + 0.37) / static_cast<double>(xs.size());
    }
    return xs;
}

void large_funkcja(benchmark::State& state)
{
    const std::vector<double> xs = large_points();
    for (auto _ : state) {
        for (double x : xs) {
            benchmark::DoNotOptimize(funkcja(x));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void large_platform_sine(benchmark::State& state)
{
    const std::vector<double> xs = large_points();
    for (auto _ : state) {
        for (double x : xs) {
            benchmark::DoNotOptimize(std::fabs(std::sin(x)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

double through_calkowanie(double a, double b, double n)
{
    return calkowanie::calkowanie(a, b, n);
}

template <double (*sum)(double, double, double)>
void short_run(benchmark::State& state)
{
    const auto samples = static_cast<double>(state.range(0));
    double b = 1.0;
    if constexpr (sum == &through_calkowanie) {
        if (!gives_the_loops_bits(state, 0, b, samples)) {
            return;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(sum(0, b, samples));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The run's points filled from its plan, 4096 at a time (the path of blocks
// that cross a stretch's end, and of the pictures): range(0) = 0, a block
// inside one stretch of 10^8 samples on [0, 1000]; 1, the first 4096 points
// of 10^4 samples on [0, 1], which cross a dozen stretches.
void fill_points(benchmark::State& state)
{
    const midpoint_run run = state.range(0) == 0 ? midpoint_run(0, 1000, 1e8)
                                                 : midpoint_run(0, 1, 1e4);
    const std::uint64_t begin = state.range(0) == 0 ? 50'000'000 : 0;
    std::vector<double> xs(4096);
    for (auto _ : state) {
        run.fill_points(begin, xs.size(), xs.data());
        benchmark::DoNotOptimize(xs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

// The accurate sine, one call at a time, on arguments spread over [0, 1000]
// (range(0) = 0) or over the large binades up to 2^1000 (range(0) = 1),
// where the reduction needs the far bits of 2/pi.
void abs_sine_accurate(benchmark::State& state)
{
    double arguments[256];
    for (int i = 0; i < 256; ++i) {
        arguments[i] = state.range(0) == 0 ? 3.90625 * i + 0.123456789 : std::ldexp(1.0 + i / 256.0, 20 + (37 * i) % 980);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sine_detail::abs_sine_accurate(arguments[i]));
        i = (i + 1) & 255;
    }
}

}  // namespace

BENCHMARK(abs_sine_accurate)->Arg(0)->Arg(1);
BENCHMARK(plain_sine_loop)->Arg(10'000'000)->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(additions_alone)->Arg(100'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(one_thread)->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(all_cores)->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)->Arg(1'000'000'000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(some_threads)->Args({100'000'000, 2})->Args({100'000'000, 4})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// {samples, threads}: 0 threads is the default run.
BENCHMARK(beside_a_busy_core)->Args({100'000'000, 1})->Args({100'000'000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(short_run, bare_loop)->Arg(10)->Arg(1000)->Arg(100'000);
BENCHMARK_TEMPLATE(short_run, through_calkowanie)->Arg(10)->Arg(1000)->Arg(100'000);

BENCHMARK(fill_points)->Arg(0)->Arg(1);

BENCHMARK(sine_funkcja);
BENCHMARK(sine_block);
// 0 SSE2, 1 AVX2, 2 AVX2 with FMA, 3 AVX-512.
BENCHMARK(sine_block_on)->DenseRange(0, 3);
BENCHMARK(progression_terms);
BENCHMARK(progression_units);
BENCHMARK(block_additions);
BENCHMARK(block_count);
BENCHMARK(platform_sine);
BENCHMARK(large_funkcja);
BENCHMARK(large_platform_sine);

BENCHMARK_MAIN();
