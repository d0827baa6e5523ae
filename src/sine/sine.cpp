// funkcja, with its Dekker's build (every processor) here and its fused one
// in sine_fused.cpp, chosen once at run time (sine_scalar.hpp); and the one
// place that asks the processor what it has.
#define CALKOWANIE_SINE_ISA baseline

#include "calkowanie/sine.hpp"
#include "sine_internal.hpp"
#include "sine_paths.hpp"
#include "sine_scalar.hpp"

#include <atomic>

namespace calkowanie {

namespace sine_detail {

// Only x86-64 builds have more than the portable paths.
bool scalar_products_available(scalar_products products)
{
#if defined(CALKOWANIE_SINE_X86_64)
    __builtin_cpu_init();
    return products == scalar_products::dekker || __builtin_cpu_supports("fma");
#else
    return products == scalar_products::dekker;
#endif
}

// Elsewhere than on x86-64, sse2 stands for the same portable loop built for
// the processor's baseline, and the other widths are missing.
bool vector_width_available(vector_width width)
{
#if defined(CALKOWANIE_SINE_X86_64)
    __builtin_cpu_init();
    switch (width) {
    case vector_width::avx512:
        return __builtin_cpu_supports("avx512f");
    case vector_width::avx2_fma:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case vector_width::avx2:
        return __builtin_cpu_supports("avx2");
    case vector_width::sse2:
        break;
    }
    return true;
#else
    return width == vector_width::sse2;
#endif
}

namespace {

scalar_path path_for(scalar_products products)
{
#if defined(CALKOWANIE_SINE_X86_64)
    if (products == scalar_products::fused) {
        return fused_scalar_path();
    }
#else
    (void)products;
#endif
    return scalar_path_for<void>();
}

}  // namespace

double funkcja_with(scalar_products products, double x)
{
    return path_for(products).abs_sine(x);
}

fast_path_estimate abs_sine_fast_path(double x, scalar_products products)
{
    return path_for(products).fast_path(x);
}

fast_path_estimate abs_sine_lean_path(double x, scalar_products products)
{
    return path_for(products).lean_path(x);
}

void short_sine_turns(double x, double theta, double* out, scalar_products products)
{
    path_for(products).short_turns(x, theta, out);
}

}  // namespace sine_detail

namespace {

double first_call(double x);

// funkcja's build for this processor, found on the first call.  Threads that
// make their first calls at once each find the same build.
std::atomic<double (*)(double)> chosen{first_call};

double first_call(double x)
{
    using sine_detail::scalar_products;
    const auto build = sine_detail::path_for(sine_detail::scalar_products_available(
                                                 scalar_products::fused)
                                                 ? scalar_products::fused
                                                 : scalar_products::dekker)
                           .abs_sine;
    chosen.store(build, std::memory_order_relaxed);
    return build(x);
}

}  // namespace

// One load and a jump: no guard to test, no registers to save.
double funkcja(double x)
{
    return chosen.load(std::memory_order_relaxed)(x);
}

}  // namespace calkowanie
