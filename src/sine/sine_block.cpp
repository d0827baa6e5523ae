// abs_sine_block: the reduction of sine_kernel.hpp and the shorter estimate
// of sine_lean_kernel.hpp on as many lanes as the processor has, chosen once
// at run time.  A lane the fast path cannot decide (huge or not finite, or a
// failed rounding test, as for the tiniest arguments) is done again by
// funkcja.  A decided lane is |sin x| correctly rounded, so every width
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
#include "sine_lean_kernel.hpp"

#include <cstring>
#include <initializer_list>
#include <type_traits>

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

// Whether a path's lane masks come from comparisons in the registers or
// from the bits.  On the vector paths built for FMA, T is one register or a
// twin of them, and a comparison is one instruction a register (with GCC:
// see fused_assembly).
template <class T, class FmaRegister>
constexpr bool masks_from_comparisons =
    !std::is_void_v<FmaRegister> && !std::is_same_v<T, double> && fused_assembly;

// |x| where |x| < 2^20, the block estimate's domain, and NaN elsewhere
// (NaN too): no rounding test decides a NaN, so funkcja redoes those lanes.
template <class T>
[[gnu::always_inline]] inline T in_domain_or_nan(T ax)
{
    if constexpr (is_twin<T>) {
        return {in_domain_or_nan(ax.first), in_domain_or_nan(ax.second)};
    } else {
        return ax < fast_path_high ? ax : T{} + __builtin_nan("");
    }
}

// All ones where ax < 2^20 (not for NaN), from the bits: those of
// non-negative doubles order as their values, and b - c, both below 2^63,
// borrows into the top bit exactly when b < c.
template <class T>
[[gnu::always_inline]] inline bits_of<T> in_domain_mask(T ax)
{
    return 0 - ((to_bits(ax) - to_bits(fast_path_high)) >> 63);
}

// A bit for each lane (lane l at bit l) where the rounding test's ends are
// equal.  On the paths built for FMA, one comparison a register and the mask
// moved out whole, in assembly for the reason fused_product_error gives;
// there the lanes outside the fast domain hold NaN, which equals nothing.
// Elsewhere the bits are compared and in_domain is taken in, lane by lane.
template <class T, class FmaRegister>
[[gnu::always_inline]] inline std::uint32_t decided_lanes(const rounding_ends<T>& ends,
                                                          bits_of<T> in_domain)
{
    if constexpr (is_twin<T> && masks_from_comparisons<T, FmaRegister>) {
        using R = decltype(T::first);
        const bits_of<R> unused{};
        return decided_lanes<R, FmaRegister>({ends.below.first, ends.above.first}, unused) |
               decided_lanes<R, FmaRegister>({ends.below.second, ends.above.second}, unused)
                   << lane_count<R>;
#if defined(__x86_64__) || defined(_M_X64)
    } else if constexpr (masks_from_comparisons<T, FmaRegister> && sizeof(T) == 64) {
        std::uint32_t out;
        unsigned short mask;
        asm("vcmpeqpd %[b], %[a], %[m]\n\t"
            "kmovw %[m], %[out]"
            : [out] "=r"(out), [m] "=&Yk"(mask)
            : [a] "v"(ends.below), [b] "v"(ends.above));
        return out;
    } else if constexpr (masks_from_comparisons<T, FmaRegister> && sizeof(T) == 32) {
        std::uint32_t out;
        T mask;
        asm("vcmpeqpd %[b], %[a], %[m]\n\t"
            "vmovmskpd %[m], %[out]"
            : [out] "=r"(out), [m] "=&x"(mask)
            : [a] "x"(ends.below), [b] "x"(ends.above));
        return out;
#endif
    } else {
        const bits_of<T> equal =
            all_ones_if_zero(to_bits(ends.below) ^ to_bits(ends.above)) & in_domain;
        std::uint32_t out = 0;
        for (int l = 0; l < lane_count<T>; ++l) {
            out |= static_cast<std::uint32_t>(lane(equal, l) & 1u) << l;
        }
        return out;
    }
}

// Where the arguments come from: a block in memory, or a progression made
// in the registers (a multiply-add a vector, fused where the path has FMA,
// against a pass that stores the points and a load each).  The caller
// promises that the product and the sum are exact, so fused or not they are
// the same double.  `next` is called once a vector step, in order, and `at`
// for the tail.
template <class T>
struct stored_points {
    const double* x;

    [[gnu::always_inline]] inline T next(std::size_t i)
    {
        T v;
        std::memcpy(&v, x + i, sizeof v);
        return v;
    }
    double at(std::size_t i) const { return x[i]; }
};

template <class T, class FmaRegister>
struct progression_points {
    point_progression p;
    T index;  // from + i for the next vector's lanes: whole numbers below 2^53

    explicit progression_points(const point_progression& progression) : p(progression)
    {
        for (int l = 0; l < lane_count<T>; ++l) {
            set_lane(index, l, p.from + static_cast<double>(l));
        }
    }

    [[gnu::always_inline]] inline T next(std::size_t)
    {
        const T v = multiply_add<FmaRegister>(index, T{} + p.step, T{} + p.first);
        index = index + static_cast<double>(lane_count<T>);
        return v;
    }
    double at(std::size_t i) const { return p.first + (p.from + static_cast<double>(i)) * p.step; }
};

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
template <class T, class FmaRegister = void, class Points>
[[gnu::always_inline]] inline void abs_sine_lanes(Points x, double* y, std::size_t n,
                                                  double scale, term_sum* chain)
{
    using bits = bits_of<T>;
    constexpr std::size_t width = lane_count<T>;
    static_assert(width <= 16);
    constexpr std::uint32_t all_lanes = (std::uint32_t{1} << width) - 1;
    constexpr double not_a_number = __builtin_nan("");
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
            const T v = x.next(i);
            const T ax = from_bits<T>(to_bits(v) & 0x7fffffffffffffffu);
            // Lanes outside the domain take NaN; the paths that compare bits
            // rule them out by the mask as well.
            bits in_domain{};
            T safe;
            if constexpr (masks_from_comparisons<T, FmaRegister>) {
                safe = in_domain_or_nan(ax);
            } else {
                in_domain = in_domain_mask(ax);
                safe = from_bits<T>((to_bits(ax) & in_domain) |
                                    (to_bits(T{} + not_a_number) & ~in_domain));
            }
            const rounding_ends<T> ends = lean_rounding_ends(
                abs_sine_lean<T, FmaRegister>(reduce_pi_512<false, FmaRegister>(safe, T{})));
            const std::uint32_t decided = decided_lanes<T, FmaRegister>(ends, in_domain);
            if (decided != all_lanes) {
                for (int l = 0; l < lane_count<T>; ++l) {
                    if ((decided >> l & 1u) == 0) {
                        undecided[undecided_count++] = {i + l, lane(v, l)};
                    }
                }
            }
            // A whole vector of products here costs one operation where the
            // additions would each take one.
            const T result = absolute(ends.below) * scale;
            std::memcpy(y + i, &result, sizeof result);
        }
        for (std::size_t k = 0; k < undecided_count; ++k) {
            y[undecided[k].at] = funkcja(undecided[k].x) * scale;
        }
    }
    for (; i < n; ++i) {
        y[i] = funkcja(x.at(i)) * scale;
    }
    if (chain != nullptr) {
        add_some(s, terms, terms_left);
        chain->s = s;
    }
}

// The loop's source of arguments for each kind of them.
template <class T, class FmaRegister>
[[gnu::always_inline]] inline stored_points<T> points_for(const double* x)
{
    return {x};
}

template <class T, class FmaRegister>
[[gnu::always_inline]] inline progression_points<T, FmaRegister> points_for(
    const point_progression& x)
{
    return progression_points<T, FmaRegister>(x);
}

// Source is const double* or point_progression.
template <class Source>
void block_sse2(Source x, double* y, std::size_t n, double scale, term_sum* chain)
{
    abs_sine_lanes<double4>(points_for<double4, void>(x), y, n, scale, chain);
}

#if defined(__x86_64__) || defined(_M_X64)
template <class Source>
__attribute__((target("avx2"))) void block_avx2(Source x, double* y, std::size_t n,
                                                double scale, term_sum* chain)
{
    abs_sine_lanes<double8>(points_for<double8, void>(x), y, n, scale, chain);
}

// One register at a time here: two, as a GCC vector or as a twin, spill the
// sixteen registers through the stack (measured: 1.3 to 2 times as slow).
template <class Source>
__attribute__((target("avx2,fma"))) void block_avx2_fma(Source x, double* y, std::size_t n,
                                                        double scale, term_sum* chain)
{
    abs_sine_lanes<double4, double4>(points_for<double4, double4>(x), y, n, scale, chain);
}

// AVX-512F has the fused multiply-adds of its registers itself, and 32
// registers, enough for two at a time.
template <class Source>
__attribute__((target("avx512f"))) void block_avx512(Source x, double* y, std::size_t n,
                                                     double scale, term_sum* chain)
{
    using T = twin<double8>;
    abs_sine_lanes<T, double8>(points_for<T, double8>(x), y, n, scale, chain);
}
#endif

template <class Source>
using block_function = void (*)(Source, double*, std::size_t, double, term_sum*);

template <class Source>
block_function<Source> function_for(vector_width width)
{
#if defined(__x86_64__) || defined(_M_X64)
    switch (width) {
    case vector_width::avx512:
        return block_avx512<Source>;
    case vector_width::avx2_fma:
        return block_avx2_fma<Source>;
    case vector_width::avx2:
        return block_avx2<Source>;
    case vector_width::sse2:
        break;
    }
#else
    (void)width;
#endif
    return block_sse2<Source>;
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

template <class FmaRegister>
[[gnu::always_inline]] inline fast_path_estimate lean_path(double x)
{
    const double ax = x < 0.0 ? -x : x;
    if (!(ax < fast_path_high)) {
        return {false, 0.0, 0.0, 0.0};
    }
    const reduced_argument<double> r = reduce_pi_512<false, FmaRegister>(ax, 0.0);
    const sine_estimate<double> e =
        abs_sine_lean<double, FmaRegister>(r, load_rows<double>(r.row));
    // Negating both is exact, and turns the test's ends about.
    return e.hi + e.lo < 0.0 ? fast_path_estimate{true, -e.hi, -e.lo, e.err}
                             : fast_path_estimate{true, e.hi, e.lo, e.err};
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__((target("avx2,fma"))) fast_path_estimate fused_lean_path(double x)
{
    return lean_path<double>(x);
}
#endif

}  // namespace

fast_path_estimate abs_sine_lean_path(double x, scalar_products products)
{
#if defined(__x86_64__) || defined(_M_X64)
    if (products == scalar_products::fused) {
        return fused_lean_path(x);
    }
#else
    (void)products;
#endif
    return lean_path<void>(x);
}

// Elsewhere than on x86-64, sse2 stands for the same portable loop built for
// the processor's baseline, and the other widths are missing.
bool vector_width_available(vector_width width)
{
#if defined(__x86_64__) || defined(_M_X64)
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
#else
    return width == vector_width::sse2;
#endif
}

void abs_sine_block_on(vector_width width, const double* x, double* y, std::size_t n,
                       term_sum* chain, double scale)
{
    function_for<const double*>(width)(x, y, n, scale, chain);
}

void abs_sine_block_on(vector_width width, const point_progression& x, double* y,
                       std::size_t n, term_sum* chain, double scale)
{
    function_for<const point_progression&>(width)(x, y, n, scale, chain);
}

}  // namespace sine_detail

namespace {

// The widest loop the processor runs, chosen once for each kind of argument.
template <class Source>
sine_detail::block_function<Source> widest()
{
    static const sine_detail::block_function<Source> chosen =
        sine_detail::function_for<Source>(sine_detail::widest_available());
    return chosen;
}

}  // namespace

// Times 1.0 is exact: the block is funkcja's bits.
void abs_sine_block(const double* x, double* y, std::size_t n)
{
    widest<const double*>()(x, y, n, 1.0, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h)
{
    widest<const double*>()(x, y, n, h, nullptr);
}

void abs_sine_terms(const double* x, double* y, std::size_t n, double h, term_sum& chain)
{
    widest<const double*>()(x, y, n, h, &chain);
}

void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h)
{
    widest<const point_progression&>()(x, y, n, h, nullptr);
}

void abs_sine_terms(const point_progression& x, double* y, std::size_t n, double h,
                    term_sum& chain)
{
    widest<const point_progression&>()(x, y, n, h, &chain);
}

}  // namespace calkowanie
