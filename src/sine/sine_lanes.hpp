// The lane types the fast path is written over: double for one argument at a
// time, GCC vector types of 4 or 8 doubles (Clang has them too), and twin,
// two registers' worth of lanes as a pair of vectors.
//
// Why twin and not a GCC vector twice a register wide: GCC splits such a
// vector's arithmetic into its registers well enough, but every time the
// halves are taken apart for an instruction named by hand (a gather, a fused
// multiply-add) or put back together, it goes through the stack, a store
// and a load per half.  A twin is its two registers from the start.  Its
// operators do each half in turn, so the two independent halves sit side by
// side in the instruction stream, where the processor overlaps them.
//
// The kernels are compiled once for each instruction set, each time in a
// source file built with that set's flags (sine_paths.hpp).  Every function
// here and in the kernels goes into a namespace named after the file's set,
// CALKOWANIE_SINE_ISA, which that file defines before its includes: so the
// copies built with different flags never share a symbol, and the linker
// cannot keep an AVX-512 copy of a helper for the SSE2 path.  The namespace
// is inline: the code around the kernels names them as if it were not there.
#pragma once

#ifndef CALKOWANIE_SINE_ISA
#error "define CALKOWANIE_SINE_ISA, the instruction set this file is built for, before the sine's kernels"
#endif

#include <cstdint>
#include <type_traits>

namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA {

typedef double double4 __attribute__((vector_size(32)));
typedef double double8 __attribute__((vector_size(64)));
typedef std::uint64_t bits4 __attribute__((vector_size(32)));
typedef std::uint64_t bits8 __attribute__((vector_size(64)));

template <class R>
struct twin {
    R first;
    R second;
};

template <class T>
constexpr bool is_twin = false;
template <class R>
constexpr bool is_twin<twin<R>> = true;

template <class T>
struct lane_bits;
template <>
struct lane_bits<double> {
    using type = std::uint64_t;
};
template <>
struct lane_bits<double4> {
    using type = bits4;
};
template <>
struct lane_bits<double8> {
    using type = bits8;
};
template <class R>
struct lane_bits<twin<R>> {
    using type = twin<typename lane_bits<R>::type>;
};
template <class T>
using bits_of = typename lane_bits<T>::type;

template <class T>
constexpr int lane_count = sizeof(T) / sizeof(double);

// A twin's operators, with another twin or with a number on either side.
#define CALKOWANIE_TWIN_OPERATOR(op)                                                         \
    template <class R>                                                                       \
    [[gnu::always_inline]] inline twin<R> operator op(twin<R> x, twin<R> y)                  \
    {                                                                                        \
        return {x.first op y.first, x.second op y.second};                                   \
    }                                                                                        \
    template <class R, class S, std::enable_if_t<std::is_arithmetic_v<S>, int> = 0>          \
    [[gnu::always_inline]] inline twin<R> operator op(twin<R> x, S y)                        \
    {                                                                                        \
        return {x.first op y, x.second op y};                                                \
    }                                                                                        \
    template <class R, class S, std::enable_if_t<std::is_arithmetic_v<S>, int> = 0>          \
    [[gnu::always_inline]] inline twin<R> operator op(S x, twin<R> y)                        \
    {                                                                                        \
        return {x op y.first, x op y.second};                                                \
    }

CALKOWANIE_TWIN_OPERATOR(+)
CALKOWANIE_TWIN_OPERATOR(-)
CALKOWANIE_TWIN_OPERATOR(*)
CALKOWANIE_TWIN_OPERATOR(&)
CALKOWANIE_TWIN_OPERATOR(|)
CALKOWANIE_TWIN_OPERATOR(^)
CALKOWANIE_TWIN_OPERATOR(<<)
CALKOWANIE_TWIN_OPERATOR(>>)
#undef CALKOWANIE_TWIN_OPERATOR

template <class R>
[[gnu::always_inline]] inline twin<R> operator-(twin<R> x)
{
    return {-x.first, -x.second};
}

template <class R>
[[gnu::always_inline]] inline twin<R> operator~(twin<R> x)
{
    return {~x.first, ~x.second};
}

// The builtin rather than std::bit_cast: never a call, even unoptimized, so
// no vector crosses a function compiled for another instruction set.  (The
// sine's other files take the builtin too: Emscripten 3.1.6's library has no
// std::bit_cast.)
template <class T>
[[gnu::always_inline]] inline bits_of<T> to_bits(T v)
{
    if constexpr (is_twin<T>) {
        return {to_bits(v.first), to_bits(v.second)};
    } else {
        return __builtin_bit_cast(bits_of<T>, v);
    }
}

template <class T>
[[gnu::always_inline]] inline T from_bits(bits_of<T> b)
{
    if constexpr (is_twin<T>) {
        using R = decltype(T::first);
        return {from_bits<R>(b.first), from_bits<R>(b.second)};
    } else {
        return __builtin_bit_cast(T, b);
    }
}

// Lane l of a vector or a twin, and setting it.
template <class T>
[[gnu::always_inline]] inline auto lane(const T& v, int l)
{
    if constexpr (is_twin<T>) {
        constexpr int half = lane_count<decltype(T::first)>;
        return l < half ? v.first[l] : v.second[l - half];
    } else {
        return v[l];
    }
}

template <class T, class E>
[[gnu::always_inline]] inline void set_lane(T& v, int l, E value)
{
    if constexpr (is_twin<T>) {
        constexpr int half = lane_count<decltype(T::first)>;
        if (l < half) {
            v.first[l] = value;
        } else {
            v.second[l - half] = value;
        }
    } else {
        v[l] = value;
    }
}

}  // namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA
