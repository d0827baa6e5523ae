// The sine's paths.  Each instruction set's code lives in a source file of
// its own, built with that set's flags (CMakeLists.txt) and its kernels in a
// namespace of their own (sine_lanes.hpp); it hands the rest of the sine
// pointers to its functions, and sine.cpp and sine_block.cpp choose among
// them once, by what the processor has.
//
//   sine.cpp                 funkcja with Dekker's products   every processor
//   sine_block.cpp           the block's portable loop        every processor
//   sine_fused.cpp           funkcja with fused products      x86-64 with FMA
//   sine_block_avx2.cpp      the block on AVX2                x86-64 with AVX2
//   sine_block_avx2_fma.cpp  the block on AVX2 with FMA       x86-64 with both
//   sine_block_avx512.cpp    the block on AVX-512             x86-64 with AVX-512F
//   sine_block_wasm.cpp      the block on 128-bit vectors     WebAssembly
//
// The portable files are plain C++ over GCC vectors and build for any
// processor and for WebAssembly; the others are x86-64's alone.
#pragma once

#include "calkowanie/sine.hpp"
#include "sine_internal.hpp"

#include <cstddef>

#if defined(__x86_64__) || defined(_M_X64)
#define CALKOWANIE_SINE_X86_64 1
#endif

namespace calkowanie::sine_detail {

// funkcja built one way, and its estimates as the tests see them
// (sine_internal.hpp).
struct scalar_path {
    double (*abs_sine)(double x);
    fast_path_estimate (*fast_path)(double x);
    fast_path_estimate (*lean_path)(double x);
    void (*short_turns)(double x, double theta, double* out);
};

// The block's loop on one width, for arguments in memory and for a
// progression's points (abs_sine_block_on), and the units' count.
struct block_loops {
    void (*stored)(const double* x, double* y, std::size_t n, double scale);
    void (*progression)(const point_progression& x, double* y, std::size_t n, double scale);
    // abs_sine_units, once its promises are checked: scale is h / unit;
    // false where the lanes' stride is too large for it.
    bool (*units)(const point_progression& x, std::size_t n, double scale, double limit,
                  unit_count& out, double* unsettled);
};

#if defined(CALKOWANIE_SINE_X86_64)
scalar_path fused_scalar_path();
block_loops avx2_block_loops();
block_loops avx2_fma_block_loops();
block_loops avx512_block_loops();
#endif
#if defined(__wasm__)
block_loops wasm_block_loops();
#endif

}  // namespace calkowanie::sine_detail
