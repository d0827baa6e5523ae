// Filling a stretch of the run's points: to[i] = first + (from + i) * step.
// Every operation is exact, so any processor and any vector width give the
// same doubles, and the loop is built for the widest the processor has, each
// width in its own file with that width's flags (point_fill_avx2.cpp,
// point_fill_avx512.cpp); point_plan.cpp chooses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace calkowanie {

void fill_stretch_avx2(double first, double step, double from, std::size_t count, double* to);
void fill_stretch_avx512(double first, double step, double from, std::size_t count, double* to);

namespace {

// Internal to each file that builds it, so that no build of it for one
// width stands in for another's.  The index goes through a 32-bit integer,
// which every vector width converts to double in one instruction.
[[gnu::always_inline]] inline void fill_stretch_loop(double first, double step, double from,
                                                     std::size_t count, double* to)
{
    constexpr std::size_t piece = std::size_t{1} << 30;
    while (count != 0) {
        const auto length = static_cast<std::int32_t>(std::min(count, piece));
        for (std::int32_t i = 0; i < length; ++i) {
            to[i] = first + (from + static_cast<double>(i)) * step;
        }
        count -= static_cast<std::size_t>(length);
        to += length;
        from += static_cast<double>(length);
    }
}

}  // namespace

}  // namespace calkowanie
