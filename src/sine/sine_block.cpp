// abs_sine_block: the fast path of sine_kernel.hpp on as many lanes as the
// processor has, chosen once at run time.  A lane the fast path cannot
// decide (tiny, huge or not finite, or a failed rounding test) is done again
// by funkcja.  A decided lane is |sin x| correctly rounded, so every width
// gives funkcja's bits, whichever operations it took to get there.
//
// The AVX2 path with FMA and the AVX-512 path take the kernel's exact
// products with fused multiply-subtracts (the very doubles of Dekker's
// products), gather the table's rows, and fuse the multiply-adds that
// sine_kernel.hpp marks: their estimates differ from the unfused paths' in
// the last bits, within the same error bound.  (Built with Clang they do as
// the others do.)  The AVX-512 path takes two registers' worth of lanes a
// step, as a twin (sine_lanes.hpp): the two independent halves keep the
// processor busy while each waits for its own results.  The plain AVX2 path
// takes two registers too, as a GCC vector of 8, which GCC splits.
//
// A caller may hand over a chain of additions (term_sum) to run beside the
// sine: each addition waits four cycles or so on the one before, and the
// sine's independent work can fill that wait.  The additions are spread
// evenly over the vector steps, a few before each, always in their own order.
// The terms come multiplied by h already (abs_sine_terms), so that each
// costs one addition here.
// Clang warns (-Wpsabi) that a vector wider than the baseline's registers,
// passed to a function, changes the calling convention.  Every function here
// that takes one is always_inline into a function built for its width, so
// no such call is ever made.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#endif

#include "calkowanie/sine.hpp"
#include "sine_internal.hpp"
#include "sine_kernel.hpp"

#include <cstring>
#include <initializer_list>

namespace calkowanie {

namespace sine_detail {
namespace {

// s += terms[k] for the next `count` terms, in order.
[[gnu::always_inline]] inline void add_some(double& s, const double*& terms, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        s += terms[k];
    }
    terms += count;
}

// The AND of every lane, halving the vector each step (lane by lane, GCC
// took each one out on its own: a quarter of the vector loop's instructions).
template <class B>
[[gnu::always_inline]] inline std::uint64_t lanes_and(B v)
{
    if constexpr (is_twin<B>) {
        return lanes_and(v.first & v.second);
    } else if constexpr (sizeof(B) == 64) {
        return lanes_and(__builtin_shufflevector(v, v, 0, 1, 2, 3) &
                         __builtin_shufflevector(v, v, 4, 5, 6, 7));
    } else {
        static_assert(sizeof(B) == 32);
        return (v[0] & v[1]) & (v[2] & v[3]);
    }
}

// A lane the fast path left undecided: where its result goes, and its
// argument (y may be x, and the vector's store has overwritten it by the
// time funkcja takes it).
struct undecided_lane {
    std::size_t at;
    double x;
};

// Vector steps between two rounds of funkcja for the undecided lanes.
constexpr std::size_t steps_per_round = 64;

// The vector steps make no call: a call clobbers every vector register, and
// even on a path hardly ever taken it makes GCC keep more of the loop's
// values on the stack.  The lanes the fast path cannot decide are noted
// instead, and done by funkcja after each round (measured 2% faster).
template <class T, class FmaRegister = void>
[[gnu::always_inline]] inline void abs_sine_lanes(const double* x, double* y, std::size_t n,
                                                  double scale, term_sum* chain)
{
    using bits = bits_of<T>;
    constexpr std::size_t width = lane_count<T>;
    // The chain's terms per vector step, rounded up.
    const std::size_t steps = n / width;
    const std::size_t per_step =
        chain == nullptr || steps == 0 ? 0 : (chain->count + steps - 1) / steps;
    double s = chain == nullptr ? 0.0 : chain->s;
    const double* terms = chain == nullptr ? nullptr : chain->terms;
    std::size_t terms_left = chain == nullptr ? 0 : chain->count;
    const std::size_t vectors_end = steps * width;
    undecided_lane undecided[steps_per_round * width];
    std::size_t i = 0;
    while (i < vectors_end) {
        const std::size_t round_end =
            vectors_end - i < steps_per_round * width ? vectors_end : i + steps_per_round * width;
        std::size_t undecided_count = 0;
        for (; i < round_end; i += width) {
            if (terms_left != 0) {
                const std::size_t now = per_step < terms_left ? per_step : terms_left;
                add_some(s, terms, now);
                terms_left -= now;
            }
            T v;
            std::memcpy(&v, x + i, sizeof v);
            const T ax = from_bits<T>(to_bits(v) & 0x7fffffffffffffffu);
            const bits in_domain = in_fast_domain<T, FmaRegister>(ax);
            // Lanes outside take a harmless argument; funkcja redoes them.
            const T safe =
                from_bits<T>((to_bits(ax) & in_domain) | (to_bits(T{} + 1.0) & ~in_domain));
            const sine_estimate<T> e =
                abs_sine_reduced<T, FmaRegister>(reduce_pi_512<false, FmaRegister>(safe, T{}));
            const bits decided = rounding_is_decided<T, FmaRegister>(e) & in_domain;
            if (lanes_and(decided) == 0) {
                for (int l = 0; l < lane_count<T>; ++l) {
                    if (lane(decided, l) == 0) {
                        undecided[undecided_count++] = {i + l, lane(v, l)};
                    }
                }
            }
            // A whole vector of products here costs one operation where the
            // additions would each take one.
            const T result = e.hi * scale;
            std::memcpy(y + i, &result, sizeof result);
        }
        for (std::size_t k = 0; k < undecided_count; ++k) {
            y[undecided[k].at] = funkcja(undecided[k].x) * scale;
        }
    }
    for (; i < n; ++i) {
        y[i] = funkcja(x[i]) * scale;
    }
    if (chain != nullptr) {
        add_some(s, terms, terms_left);
        chain->s = s;
    }
}

void block_sse2(const double* x, double* y, std::size_t n, double scale, term_sum* chain)
{
    abs_sine_lanes<double4>(x, y, n, scale, chain);
}

__attribute__((target("avx2"))) void block_avx2(const double* x, double* y, std::size_t n,
                                                double scale, term_sum* chain)
{
    abs_sine_lanes<double8>(x, y, n, scale, chain);
}

// One register at a time here: two, as a GCC vector or as a twin, spill the
// sixteen registers through the stack (measured: 1.3 to 2 times as slow).
__attribute__((target("avx2,fma"))) void block_avx2_fma(const double* x, double* y,
                                                        std::size_t n, double scale,
                                                        term_sum* chain)
{
    abs_sine_lanes<double4, double4>(x, y, n, scale, chain);
}

// AVX-512F has the fused multiply-adds of its registers itself, and 32
// registers, enough for two at a time.
__attribute__((target("avx512f"))) void block_avx512(const double* x, double* y, std::size_t n,
                                                     double scale, term_sum* chain)
{
    abs_sine_lanes<twin<double8>, double8>(x, y, n, scale, chain);
}

using block_function = void (*)(const double*, double*, std::size_t, double, term_sum*);

block_function function_for(vector_width width)
{
    switch (width) {
    case vector_width::avx512:
        return block_avx512;
    case vector_width::avx2_fma:
        return block_avx2_fma;
    case vector_width::avx2:
        return block_avx2;
    case vector_width::sse2:
        break;
    }
    return block_sse2;
}

block_function widest_available()
{
    for (vector_width w : {vector_width::avx512, vector_width::avx2_fma, vector_width::avx2}) {
        if (vector_width_available(w)) {
            return function_for(w);
        }
    }
    return block_sse2;
}

}  // namespace

bool vector_width_available(vector_width width)
{
    __builtin_cpu_init();
    switch (width) {
    case vector_width::avx512:
        return __builtin_cpu_supports("avx512f");
    case vector_width::avx2_fma:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case vector_width::avx2:
        return __builtin_cpu_supports("avx2");
    case vector_width::sse2:
        break;
    }
    return true;
}

void abs_sine_block_on(vector_width width, const double* x, double* y, std::size_t n,
                       term_sum* chain, double scale)
{
    function_for(width)(x, y, n, scale, chain);
}

}  // namespace sine_detail

namespace {

sine_detail::block_function chosen_width()
{
    static const sine_detail::block_function chosen = sine_detail::widest_available();
    return chosen;
}

}  // namespace

// Times 1.0 is exact: the block is funkcja's bits.
void abs_sine_block(const double* x, double* y, std::size_t n)
{
    chosen_width()(x, y, n, 1.0, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h)
{
    chosen_width()(x, y, n, h, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h, term_sum& chain)
{
    chosen_width()(x, y, n, h, &chain);
}

}  // namespace calkowanie
