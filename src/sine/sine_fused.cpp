// funkcja's build for processors with FMA (sine_scalar.hpp), built with
// -mfma: the kernel's fused operations on one double are std::fma, one
// instruction each here.
#define CALKOWANIE_SINE_ISA fma

#include "sine_paths.hpp"
#include "sine_scalar.hpp"

#include <cmath>

namespace calkowanie::sine_detail {

inline namespace CALKOWANIE_SINE_ISA {
namespace {

// One double in an FMA register (sine_kernel.hpp).
struct fma_register {
    [[gnu::always_inline]] static double multiply_add(double a, double b, double c)
    {
        return std::fma(a, b, c);
    }
    [[gnu::always_inline]] static double multiply_subtract(double a, double b, double c)
    {
        return std::fma(a, b, -c);
    }
};

}  // namespace
}  // namespace CALKOWANIE_SINE_ISA

scalar_path fused_scalar_path()
{
    return scalar_path_for<fma_register>();
}

}  // namespace calkowanie::sine_detail
