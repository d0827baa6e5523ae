// SLEEF's vector sines in the loop of calkowanie, beside the project's own:
// u10 (within 1 ulp) and u35 (within 3.5 ulps), neither correctly rounded.
// They are registered at start-up at the widest width this processor has, so
// that one run of the benchmark program shows the project beside them.
#include "vector_libm_loop.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace calkowanie_bench {
namespace {

vector_libm_loops widest_sleef_loops()
{
    if (__builtin_cpu_supports("avx512f")) {
        return sleef_loops_avx512();
    }
    if (__builtin_cpu_supports("avx2")) {
        return sleef_loops_avx2();
    }
    return sleef_loops_sse2();
}

void run_loop(benchmark::State& state, double (*loop)(double, double, double))
{
    const auto samples = static_cast<double>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(loop(0, 1000, samples));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same loop cut into one equal stretch of the range a thread, on every
// processor, the stretches' sums added at the end: what a threaded libm sum
// does, giving up the loop's bits (each stretch walks its own points and
// adds its own chain).
void run_threaded(benchmark::State& state, double (*loop)(double, double, double))
{
    const auto samples = static_cast<double>(state.range(0));
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        std::vector<double> sums(threads);
        std::vector<std::thread> running;
        const double width = 1000.0 / threads;
        for (unsigned t = 0; t < threads; ++t) {
            running.emplace_back([&, t] {
                sums[t] = loop(t * width, (t + 1) * width, samples / threads);
            });
        }
        double s = 0.0;
        for (unsigned t = 0; t < threads; ++t) {
            running[t].join();
            s += sums[t];
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

bool register_sleef_loops()
{
    const vector_libm_loops loops = widest_sleef_loops();
    const std::pair<const char*, double (*)(double, double, double)> kinds[] = {
        {"sleef_u10_loop/", loops.u10}, {"sleef_u35_loop/", loops.u35}};
    for (const auto& [name, loop] : kinds) {
        benchmark::RegisterBenchmark((std::string(name) + loops.width).c_str(), run_loop, loop)
            ->Arg(10'000'000)->Arg(100'000'000)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(
            (std::string(name) + loops.width + "/all_cores").c_str(), run_threaded, loop)
            ->Arg(1'000'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return true;
}

const bool registered = register_sleef_loops();

}  // namespace
}  // namespace calkowanie_bench
