// What the tests need to see of the sine: the fast path's unrounded estimate
// with its error bound, and each way of taking the products and each vector
// width the processor can run.
#pragma once

#include "calkowanie/sine.hpp"
#include "calkowanie/sine_terms.hpp"

#include <cstddef>

namespace calkowanie::sine_detail {

struct fast_path_estimate {
    bool in_fast_domain;  // 2^-26 <= |x| < 2^20 (the block's: |x| < 2^20)
    double hi;
    double lo;
    double err;  // claimed: |hi + lo - |sin x|| <= err
};

// How funkcja takes its exact products and multiply-adds: by Dekker's split
// and in two roundings, or fused where the processor has FMA (x86-64 only).
// funkcja takes the fused ones where it can; its bits are the same.
enum class scalar_products { dekker, fused };

// The fast path for one argument, reduced by the short reduction, with its
// products taken so (they must be available): the estimates differ in their
// last bits, each within its bound.
fast_path_estimate abs_sine_fast_path(double x,
                                      scalar_products products = scalar_products::dekker);

// The block's shorter estimate (sine_lean_kernel.hpp) for one argument, the
// sign made positive, and its bound.  Its rounding test is
// hi + (lo - err) == hi + (lo + err), whose common value is the result.
fast_path_estimate abs_sine_lean_path(double x,
                                      scalar_products products = scalar_products::dekker);

// The units' count's short estimates (sine_lean_kernel.hpp) for one
// argument, 0 < x < 2^20, turned by theta, 0 < theta <= 1/2, as the count
// turns them (sine_block_loop.hpp): out[k] for |sin(x + k theta)|, k below
// short_turn_count, and out[short_turn_count] for |cos x|.  Each within
// 2^-52.2 + k 2^-50.35 (calkowanie/sine_terms.hpp).
inline constexpr std::size_t short_turn_count = 16;
void short_sine_turns(double x, double theta, double* out,
                      scalar_products products = scalar_products::dekker);

bool scalar_products_available(scalar_products products);

// funkcja with its products taken so; they must be available.
double funkcja_with(scalar_products products, double x);

// avx2_fma and avx512 take the kernel's exact products fused; the bits are
// the same on all four.  sse2 is the portable loop, built for the
// processor's baseline: SSE2 on x86-64, and the only width elsewhere.
enum class vector_width { sse2, avx2, avx2_fma, avx512 };

bool vector_width_available(vector_width width);

// abs_sine_terms on the given width, which must be available; a scale of 1
// gives abs_sine_block.
void abs_sine_block_on(vector_width width, const double* x, double* y, std::size_t n,
                       double scale = 1.0);
void abs_sine_block_on(vector_width width, const point_progression& x, double* y,
                       std::size_t n, double scale = 1.0);

// abs_sine_units on the given width, which must be available.
unit_count abs_sine_units_on(vector_width width, const point_progression& x, std::size_t n,
                             double h, double unit, double* unsettled);


}  // namespace calkowanie::sine_detail
