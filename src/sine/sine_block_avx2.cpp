// The block's loop for AVX2 without FMA, built with -mavx2: two registers'
// worth of lanes a step, as a GCC vector of 8 that the compiler splits
// into its registers, and the portable loop's operations otherwise
// (sine_block_loop.hpp).
#define CALKOWANIE_SINE_ISA avx2

#include "sine_block_loop.hpp"
#include "sine_paths.hpp"

namespace calkowanie::sine_detail {

block_loops avx2_block_loops()
{
    return block_loops_for<double8, void>();
}

}  // namespace calkowanie::sine_detail
