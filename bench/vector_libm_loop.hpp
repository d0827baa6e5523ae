// The loop of calkowanie, with a vector libm's sine in place of funkcja: the
// same points, walked by x += h, and the same additions in the same order;
// only the sine differs, taken W points at a time.  A yardstick for the
// benchmark's table, never part of the program: the vector libms it is
// compiled with are not correctly rounded.
#pragma once

#include <cmath>
#include <cstddef>

namespace calkowanie_bench {

// sine_lanes replaces the W doubles at its argument by their sines.
template <std::size_t W, void (*sine_lanes)(double*)>
double loop_with_vector_sine(double a, double b, double n)
{
    const double h = (b - a) / n;
    double s = 0.0;
    double x = a + h / 2.0;
    alignas(64) double lanes[W];
    while (b > x) {
        std::size_t filled = 0;
        for (; filled < W && b > x; ++filled) {
            lanes[filled] = x;
            x += h;
        }
        for (std::size_t i = filled; i < W; ++i) {
            lanes[i] = 0.0;
        }
        sine_lanes(lanes);
        for (std::size_t i = 0; i < filled; ++i) {
            s += std::fabs(lanes[i]) * h;
        }
    }
    return s;
}

// One vector libm's loops, at its widest width on this processor.
struct vector_libm_loops {
    const char* width;
    double (*u10)(double, double, double);
    double (*u35)(double, double, double);
};

// Defined once per instruction set, in files compiled for it; call only
// when the processor has that set.
vector_libm_loops sleef_loops_avx512();
vector_libm_loops sleef_loops_avx2();
vector_libm_loops sleef_loops_sse2();

}  // namespace calkowanie_bench
