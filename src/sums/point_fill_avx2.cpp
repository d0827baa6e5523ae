// The point fill built for AVX2 (this file's flags).
#include "point_fill.hpp"

namespace calkowanie {

void fill_stretch_avx2(double first, double step, double from, std::size_t count, double* to)
{
    fill_stretch_loop(first, step, from, count, to);
}

}  // namespace calkowanie
