// The block's loop: the reduction of sine_kernel.hpp and the shorter
// estimate of sine_lean_kernel.hpp on a vector of lanes a step, written once
// and built for each width in its own source file (sine_paths.hpp).  A lane
// the fast path cannot decide (huge or not finite, or a failed rounding
// test, as for the tiniest arguments) is done again by funkcja.  A decided
// lane is |sin x| correctly rounded, so every width gives funkcja's bits,
// whichever operations it took to get there.
//
// The paths built for FMA (AVX2 with FMA, AVX-512) take the kernel's exact
// products with fused multiply-subtracts (the very doubles of Dekker's
// products), gather the table's rows, fuse the multiply-adds that
// sine_kernel.hpp marks, and make their lane masks by comparisons in the
// registers: their estimates differ from the unfused paths' in the last
// bits, within the same error bound.  The others round every product, load
// the rows lane by lane and make their masks from the bits, in portable
// C++ over GCC vectors.
//
// The same file holds the sums' count of units (units_loop), which takes a
// progression's points through the short estimate of sine_lean_kernel.hpp.
#pragma once

// Clang warns (-Wpsabi) that a vector wider than the baseline's registers,
// passed to a function, changes the calling convention.  Every function here
// that takes one is always_inline into a function built for its width, so
// no such call is ever made.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#endif

#include "calkowanie/sine.hpp"
#include "sine_lean_kernel.hpp"
#include "sine_paths.hpp"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA {

// Whether a path's lane masks come from comparisons in the registers or
// from the bits.  On the vector paths built for FMA, T is one register or a
// twin of them, and a comparison is one instruction a register.
template <class T, class FmaRegister>
constexpr bool masks_from_comparisons = !std::is_void_v<FmaRegister> && !std::is_same_v<T, double>;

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
// equal.  On the paths built for FMA, FmaRegister's equal_lanes(a, b): one
// comparison a register and the mask moved out whole; there the lanes
// outside the fast domain hold NaN, which equals nothing.  Elsewhere the
// bits are compared and in_domain is taken in, lane by lane.
template <class T, class FmaRegister>
[[gnu::always_inline]] inline std::uint32_t decided_lanes(const rounding_ends<T>& ends,
                                                          bits_of<T> in_domain)
{
    if constexpr (masks_from_comparisons<T, FmaRegister> && is_twin<T>) {
        return FmaRegister::equal_lanes(ends.below.first, ends.above.first) |
               FmaRegister::equal_lanes(ends.below.second, ends.above.second)
                   << lane_count<decltype(T::first)>;
    } else if constexpr (masks_from_comparisons<T, FmaRegister>) {
        return FmaRegister::equal_lanes(ends.below, ends.above);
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
// in the registers (an addition a vector, against a pass that stores the
// points and a load each).  The caller promises that every point
// first + (from + i) step is exact, which makes every way of reaching it
// give the same double.  `next` is called once a vector step, in order, and
// `at` for the first vector and the tail.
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
    T current;  // the next vector's points
    T stride;   // the lanes' count times the step

    explicit progression_points(const point_progression& progression) : p(progression)
    {
        for (int l = 0; l < lane_count<T>; ++l) {
            set_lane(current, l, at(static_cast<std::size_t>(l)));
        }
        stride = broadcast<T>(p.step * static_cast<double>(lane_count<T>));
    }

    // x_i + width step is x_(i + width) exactly: the width is a power of
    // two, and both points are exact doubles, so their difference is too
    // and the addition that restores it has nothing to round.
    [[gnu::always_inline]] inline T next(std::size_t)
    {
        const T v = current;
        current = current + stride;
        return v;
    }
    double at(std::size_t i) const { return p.first + (p.from + static_cast<double>(i)) * p.step; }
};

// Whether every point of the block is positive and inside the fast path's
// domain, so that the loop may take each point as its own |x| with no test
// of its lanes.  Points in memory may be anything.  A progression's points
// lie between its first and its last, which settle it.
template <class T>
inline bool positive_in_domain(const stored_points<T>&, std::size_t)
{
    return false;
}

inline bool positive_in_domain(const point_progression& p, std::size_t n)
{
    if (n == 0) {
        return false;
    }
    const double first = p.first + p.from * p.step;
    const double last = p.first + (p.from + static_cast<double>(n - 1)) * p.step;
    return first > 0.0 && last > 0.0 && first < fast_path_high && last < fast_path_high;
}

template <class T, class FmaRegister>
inline bool positive_in_domain(const progression_points<T, FmaRegister>& x, std::size_t n)
{
    return positive_in_domain(x.p, n);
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
// instead, and done by funkcja after each round.
//
// Checked, the lanes outside the domain are ruled out one by one; unchecked
// (positive_in_domain), there are none, and the tests cost nothing.
template <class T, class FmaRegister, bool Checked, class Points>
[[gnu::always_inline]] inline void abs_sine_lanes(Points x, double* y, std::size_t n,
                                                  double scale)
{
    using bits = bits_of<T>;
    constexpr std::size_t width = lane_count<T>;
    static_assert(width <= 16);
    constexpr std::uint32_t all_lanes = (std::uint32_t{1} << width) - 1;
    constexpr double not_a_number = __builtin_nan("");
    const std::size_t vectors_end = n / width * width;
    undecided_lane undecided[steps_per_round * width];
    std::size_t i = 0;
    while (i < vectors_end) {
        const std::size_t round_end =
            vectors_end - i < steps_per_round * width ? vectors_end : i + steps_per_round * width;
        std::size_t undecided_count = 0;
        for (; i < round_end; i += width) {
            const T v = x.next(i);
            // Lanes outside the domain take NaN; the paths that compare bits
            // rule them out by the mask as well.
            bits in_domain = ~bits{};
            T safe = v;
            if constexpr (Checked) {
                const T ax = absolute(v);
                if constexpr (masks_from_comparisons<T, FmaRegister>) {
                    safe = in_domain_or_nan(ax);
                } else {
                    in_domain = in_domain_mask(ax);
                    safe = from_bits<T>((to_bits(ax) & in_domain) |
                                        (to_bits(T{} + not_a_number) & ~in_domain));
                }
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

// The loop on lanes of type T for one kind of argument; Source is
// const double* or const point_progression&.  Built with the flags of the
// source file that instantiates it.
template <class T, class FmaRegister, class Source>
void block_loop(Source x, double* y, std::size_t n, double scale)
{
    const auto points = points_for<T, FmaRegister>(x);
    if (positive_in_domain(points, n)) {
        abs_sine_lanes<T, FmaRegister, false>(points, y, n, scale);
    } else {
        abs_sine_lanes<T, FmaRegister, true>(points, y, n, scale);
    }
}

// The larger of two non-negative vectors, lane by lane: one instruction
// where the processor has it.
template <class T>
[[gnu::always_inline]] inline T larger(T a, T b)
{
    if constexpr (is_twin<T>) {
        return {larger(a.first, b.first), larger(a.second, b.second)};
    } else {
        return a > b ? a : b;
    }
}

// Vector steps between two fresh estimates of the units' count: in
// between, each lane's sine and cosine are turned on by the lanes' stride
// (calkowanie/sine_terms.hpp has the budget, which allows for 15 turns;
// the tests take the same number, short_turn_count, sine_internal.hpp).
// A round holds whole spans.
constexpr std::size_t steps_between_estimates = short_turn_count;
static_assert(steps_per_round % steps_between_estimates == 0);


// abs_sine_units on lanes of type T (sine_terms.hpp; the caller has checked
// what it promises): false, and nothing done, where the lanes' stride
// theta = width step is not in (0, 1/2].  Every steps_between_estimates
// vector steps each lane's sine and cosine are estimated afresh; between,
// they are turned by theta: s' = s C + c S, c' = c C - s S, with C and S
// short estimates of cos theta and sin theta.  Each point's
// y = |s| H, H = h / unit, is rounded to the nearest whole number r by the
// usual addition and subtraction (0 <= y < 2^51) with f = y - r exact;
// every r is summed, and after each round, if some lane's |f| reached
// `limit`, its r is taken out again and its point handed back.  The tail's
// points are handed back too.
template <class T, class FmaRegister>
bool units_loop(const point_progression& progression, std::size_t n, double scale, double limit,
                unit_count& out, double* unsettled)
{
    using bits = bits_of<T>;
    constexpr std::size_t width = lane_count<T>;
    const double theta = progression.step * static_cast<double>(width);
    if (!(theta > 0.0 && theta <= 0.5)) {
        return false;
    }
    // Estimated one argument at a time, with every product rounded: the
    // same bound.
    const sine_cosine<double> turn = short_sine_cosine_estimate<double, void>(theta);
    const T turn_cos = broadcast<T>(turn.cosine);
    const T turn_sin = broadcast<T>(turn.sine);
    const T minus_turn_sin = broadcast<T>(-turn.sine);
    progression_points<T, FmaRegister> x(progression);
    const std::size_t vectors_end = n / width * width;
    const T round = broadcast<T>(round_to_integer);
    const bits round_bits = to_bits(round);
    double kept[steps_per_round * width];
    std::uint64_t units = 0;
    std::size_t handed_back = 0;
    std::size_t i = 0;
    while (i < vectors_end) {
        const std::size_t round_begin = i;
        const std::size_t round_end =
            vectors_end - i < steps_per_round * width ? vectors_end : i + steps_per_round * width;
        // The bits of y + 2^52 + 2^51 are those of 2^52 + 2^51 plus r: they
        // are summed as they are, and the round's 2^52 + 2^51 taken off
        // once (whole numbers modulo 2^64, as exact as the r themselves).
        bits sum{};
        T worst{};
        while (i < round_end) {
            sine_cosine<T> sc = short_sine_cosine_estimate<T, FmaRegister>(x.next(i));
            for (std::size_t k = 0;;) {
                const T y = absolute(sc.sine) * scale;
                const T shifted = y + round;
                sum = sum + to_bits(shifted);
                worst = larger(worst, absolute(y - (shifted - round)));
                std::memcpy(kept + (i - round_begin), &y, sizeof y);
                i += width;
                if (++k == steps_between_estimates || i == round_end) {
                    break;
                }
                x.next(i);
                sc = turned<T, FmaRegister>(sc, turn_cos, turn_sin, minus_turn_sin);
            }
        }
        const std::uint64_t steps = (round_end - round_begin) / width;
        bool settled = true;
        for (int l = 0; l < lane_count<T>; ++l) {
            units += lane(sum, l) - steps * lane(round_bits, l);
            settled = settled && lane(worst, l) < limit;
        }
        if (!settled) {
            for (std::size_t k = 0; k < round_end - round_begin; ++k) {
                const double y = kept[k];
                const double r = (y + round_to_integer) - round_to_integer;
                if (!(std::fabs(y - r) < limit)) {
                    units -= static_cast<std::uint64_t>(r);
                    unsettled[handed_back++] = x.at(round_begin + k);
                }
            }
        }
    }
    for (; i < n; ++i) {
        unsettled[handed_back++] = x.at(i);
    }
    out.units = units;
    out.unsettled = handed_back;
    return true;
}

// All three, for sine_paths.hpp; the units' count may take lanes of its own.
template <class T, class FmaRegister, class UnitsT = T>
block_loops block_loops_for()
{
    return {block_loop<T, FmaRegister, const double*>,
            block_loop<T, FmaRegister, const point_progression&>,
            units_loop<UnitsT, FmaRegister>};
}

}  // namespace calkowanie::sine_detail::inline CALKOWANIE_SINE_ISA
