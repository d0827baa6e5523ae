// SLEEF's 2-lane sines (sse2): this file is compiled for that instruction
// set, and its loops are run only where the processor has it.
#include "vector_libm_loop.hpp"

#include <immintrin.h>
#include <sleef.h>

namespace calkowanie_bench {
namespace {

void sine_u10(const double* in, double* out)
{
    _mm_store_pd(out, Sleef_sind2_u10(_mm_load_pd(in)));
}

void sine_u35(const double* in, double* out)
{
    _mm_store_pd(out, Sleef_sind2_u35(_mm_load_pd(in)));
}

}  // namespace

vector_libm_loops sleef_loops_sse2()
{
    return {"sse2", loop_with_vector_sine<2, sine_u10>, loop_with_vector_sine<2, sine_u35>};
}

}  // namespace calkowanie_bench
