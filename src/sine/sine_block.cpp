// abs_sine_block and abs_sine_terms: the block's loop (sine_block_loop.hpp)
// on as many lanes as the processor has, chosen once at run time; and the
// portable loop, built here for the processor's baseline (SSE2 on x86-64):
// four lanes a step as a GCC vector, which the compiler splits into the
// registers it has.
#define CALKOWANIE_SINE_ISA baseline

#include "calkowanie/sine.hpp"
#include "sine_block_loop.hpp"
#include "sine_internal.hpp"
#include "sine_paths.hpp"

#include <initializer_list>

namespace calkowanie {

namespace sine_detail {
namespace {

block_loops loops_for(vector_width width)
{
#if defined(CALKOWANIE_SINE_X86_64)
    switch (width) {
    case vector_width::avx512:
        return avx512_block_loops();
    case vector_width::avx2_fma:
        return avx2_fma_block_loops();
    case vector_width::avx2:
        return avx2_block_loops();
    case vector_width::sse2:
        break;
    }
#elif defined(__wasm__)
    // WebAssembly has its vectors in every engine that runs the module.
    (void)width;
    return wasm_block_loops();
#else
    (void)width;
#endif
    return block_loops_for<double4, void>();
}

vector_width widest_available()
{
    for (vector_width w : {vector_width::avx512, vector_width::avx2_fma, vector_width::avx2}) {
        if (vector_width_available(w)) {
            return w;
        }
    }
    return vector_width::sse2;
}

}  // namespace

void abs_sine_block_on(vector_width width, const double* x, double* y, std::size_t n,
                       term_sum* chain, double scale)
{
    loops_for(width).stored(x, y, n, scale, chain);
}

void abs_sine_block_on(vector_width width, const point_progression& x, double* y,
                       std::size_t n, term_sum* chain, double scale)
{
    loops_for(width).progression(x, y, n, scale, chain);
}

}  // namespace sine_detail

namespace {

// The widest loops the processor runs.
const sine_detail::block_loops& widest()
{
    static const sine_detail::block_loops chosen =
        sine_detail::loops_for(sine_detail::widest_available());
    return chosen;
}

}  // namespace

// Times 1.0 is exact: the block is funkcja's bits.
void abs_sine_block(const double* x, double* y, std::size_t n)
{
    widest().stored(x, y, n, 1.0, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h)
{
    widest().stored(x, y, n, h, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h, term_sum& chain)
{
    widest().stored(x, y, n, h, &chain);
}

void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h)
{
    widest().progression(x, y, n, h, nullptr);
}

void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h,
                    term_sum& chain)
{
    widest().progression(x, y, n, h, &chain);
}

}  // namespace calkowanie
