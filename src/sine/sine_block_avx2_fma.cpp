// The block's loop for AVX2 with FMA, built with -mavx2 -mfma: the kernel's
// fused operations, the gathers of the table's rows and the comparisons of
// the lanes in AVX2's intrinsics, one register of 4 lanes a step.  Two
// registers a step, as a GCC vector or as a twin, would spill the sixteen
// registers through the stack.
#define CALKOWANIE_SINE_ISA avx2_fma

#include "sine_block_loop.hpp"
#include "sine_paths.hpp"

#include <immintrin.h>

#include <cstdint>

namespace calkowanie::sine_detail {

inline namespace CALKOWANIE_SINE_ISA {
namespace {

// One register of 4 doubles (sine_kernel.hpp).  double4 is the intrinsics'
// __m256d; the bits are cast to __m256i.
struct fma_register {
    [[gnu::always_inline]] static double4 multiply_add(double4 a, double4 b, double4 c)
    {
        return _mm256_fmadd_pd(a, b, c);
    }
    [[gnu::always_inline]] static double4 multiply_subtract(double4 a, double4 b, double4 c)
    {
        return _mm256_fmsub_pd(a, b, c);
    }
    // column[index] in each lane.
    [[gnu::always_inline]] static double4 gather(const double* column, bits4 index)
    {
        return _mm256_i64gather_pd(column, reinterpret_cast<__m256i>(index), 8);
    }
    // A bit for each lane where a and b are equal (neither NaN).
    [[gnu::always_inline]] static std::uint32_t equal_lanes(double4 a, double4 b)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_EQ_OQ)));
    }
    // A bit for each lane whose row is the first lane's.
    [[gnu::always_inline]] static std::uint32_t lanes_on_first_row(bits4 row)
    {
        const auto r = reinterpret_cast<__m256i>(row);
        const __m256i first = _mm256_broadcastq_epi64(_mm256_castsi256_si128(r));
        return static_cast<std::uint32_t>(
            _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(r, first))));
    }
};

}  // namespace
}  // namespace CALKOWANIE_SINE_ISA

block_loops avx2_fma_block_loops()
{
    return block_loops_for<double4, fma_register>();
}

}  // namespace calkowanie::sine_detail
