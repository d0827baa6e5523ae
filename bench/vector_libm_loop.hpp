// The loop of calkowanie, with a vector libm's sine in place of funkcja: the
// same points, walked by x += h, and the same additions in the same order;
// only the sine differs, taken W points at a time.  A yardstick for the
// benchmark's table, never part of the program: the vector libms it is
// compiled with are not correctly rounded.
#pragma once

#include <cmath>
#include <cstddef>

namespace calkowanie_bench {

// sine_lanes puts the sines of the W doubles at `in` into `out`.
//
// Written as fast as we could make it, so that the yardstick is fair to the
// libm: the walk fills a short block of points, the last block's terms are
// added, then the new block's sines are taken W at a time, so that the
// processor runs the two chains of additions (the walk and the sum) beside
// the sines of the blocks around them.  Blocks of 32 points were the fastest
// of 8 to 512 on the Xeon of the README (SLEEF's u10: 16 points took 1.1
// times as long, 64 1.3 times, 128 1.7 times, 8 1.8 times).  The loop as
// first written, one vector at a time, its lanes stored one by one and read
// back whole, waited on every read (the stores cannot be forwarded to a
// wider load): it took 2.1 times as long, as long as glibc's loop.
template <std::size_t W, void (*sine_lanes)(const double*, double*)>
double loop_with_vector_sine(double a, double b, double n)
{
    constexpr std::size_t block = 32;
    static_assert(block % W == 0);
    const double h = (b - a) / n;
    double s = 0.0;
    double x = a + h / 2.0;
    alignas(64) double points[block];
    alignas(64) double sines[block];
    std::size_t waiting = 0;  // the last block's sines, not yet added
    while (true) {
        std::size_t filled = 0;
        for (; filled < block && b > x; ++filled) {
            points[filled] = x;
            x += h;
        }
        for (std::size_t i = 0; i < waiting; ++i) {
            s += std::fabs(sines[i]) * h;
        }
        if (filled == 0) {
            return s;
        }
        for (std::size_t i = filled; i < block; ++i) {
            points[i] = 0.0;
        }
        for (std::size_t i = 0; i < block; i += W) {
            sine_lanes(points + i, sines + i);
        }
        waiting = filled;
    }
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
