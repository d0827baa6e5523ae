// SLEEF's 8-lane sines (avx512): this file is compiled for that instruction
// set, and its loops are run only where the processor has it.
#include "vector_libm_loop.hpp"

#include <immintrin.h>
#include <sleef.h>

namespace calkowanie_bench {
namespace {

void sine_u10(const double* in, double* out)
{
    _mm512_store_pd(out, Sleef_sind8_u10(_mm512_load_pd(in)));
}

void sine_u35(const double* in, double* out)
{
    _mm512_store_pd(out, Sleef_sind8_u35(_mm512_load_pd(in)));
}

}  // namespace

vector_libm_loops sleef_loops_avx512()
{
    return {"avx512", loop_with_vector_sine<8, sine_u10>, loop_with_vector_sine<8, sine_u35>};
}

}  // namespace calkowanie_bench
