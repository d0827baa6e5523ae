// SLEEF's vector sines in the loop of calkowanie, beside the project's own:
// u10 (within 1 ulp) and u35 (within 3.5 ulps), neither correctly rounded.
// They are registered at start-up at the widest width this processor has, so
// that one run of the benchmark program shows the project beside them.
#include "vector_libm_loop.hpp"

#include <benchmark/benchmark.h>

#include <string>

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

bool register_sleef_loops()
{
    const vector_libm_loops loops = widest_sleef_loops();
    const std::pair<const char*, double (*)(double, double, double)> kinds[] = {
        {"sleef_u10_loop/", loops.u10}, {"sleef_u35_loop/", loops.u35}};
    for (const auto& [name, loop] : kinds) {
        benchmark::RegisterBenchmark((std::string(name) + loops.width).c_str(), run_loop, loop)
            ->Arg(10'000'000)->Arg(100'000'000)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return true;
}

const bool registered = register_sleef_loops();

}  // namespace
}  // namespace calkowanie_bench
