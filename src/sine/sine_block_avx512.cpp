// The block's loop for AVX-512, built with -mavx512f: the kernel's fused
// operations, the gathers of the table's rows and the comparisons of the
// lanes in AVX-512F's intrinsics.  Its 32 registers hold two registers'
// worth of lanes a step, as a twin (sine_lanes.hpp): the two independent
// halves keep the processor busy while each waits for its own results.
#define CALKOWANIE_SINE_ISA avx512

#include "sine_block_loop.hpp"
#include "sine_paths.hpp"

#include <immintrin.h>

#include <cstdint>

namespace calkowanie::sine_detail {

inline namespace CALKOWANIE_SINE_ISA {
namespace {

// One register of 8 doubles (sine_kernel.hpp).  double8 is the intrinsics'
// __m512d; the bits are cast to __m512i.
struct fma_register {
    [[gnu::always_inline]] static double8 multiply_add(double8 a, double8 b, double8 c)
    {
        return _mm512_fmadd_pd(a, b, c);
    }
    [[gnu::always_inline]] static double8 multiply_subtract(double8 a, double8 b, double8 c)
    {
        return _mm512_fmsub_pd(a, b, c);
    }
    // column[index] in each lane: every lane gathered, into a register
    // that need not be read first.  (GCC 12's _mm512_i64gather_pd leaves
    // its register undefined, which -Wmaybe-uninitialized reports.)
    [[gnu::always_inline]] static double8 gather(const double* column, bits8 index)
    {
        return _mm512_mask_i64gather_pd(_mm512_setzero_pd(), 0xff,
                                        reinterpret_cast<__m512i>(index), column, 8);
    }
    // A bit for each lane where a and b are equal (neither NaN).
    [[gnu::always_inline]] static std::uint32_t equal_lanes(double8 a, double8 b)
    {
        return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ);
    }
    // A bit for each lane whose row is the first lane's.
    [[gnu::always_inline]] static std::uint32_t lanes_on_first_row(bits8 row)
    {
        return _mm512_cmpeq_epi64_mask(reinterpret_cast<__m512i>(row),
                                       _mm512_set1_epi64(static_cast<long long>(row[0])));
    }
};

}  // namespace
}  // namespace CALKOWANIE_SINE_ISA

block_loops avx512_block_loops()
{
    return block_loops_for<twin<double8>, fma_register>();
}

}  // namespace calkowanie::sine_detail
