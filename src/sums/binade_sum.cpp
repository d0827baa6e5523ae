// Counting a block's additions in the units of one binade (binade_sum.hpp
// has the proof).  The vector loop (binade_count_loop.hpp) takes the terms;
// a block with a tie among them, rare, is counted again here one term at a
// time, with the ties decided.
#include "binade_sum.hpp"
#include "binade_count_loop.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace calkowanie {

namespace {

// Every d counted is below 2^52, and a binade holds fewer than 2^53 units.
constexpr std::uint64_t unit_limit = std::uint64_t{1} << 52;
constexpr std::uint64_t binade_units = std::uint64_t{1} << 53;

// Terms between two checks of the units seen: at most 2^10 of them below
// 2^52 each, so a lane's sum cannot wrap before the check.
constexpr std::size_t terms_between_checks = 1024;

// The stretch add_exactly counts at a time: short enough that the additions
// made one by one where a stretch leaves its binade cost little.
constexpr std::size_t exact_stretch = 256;

// The widest loop the processor has; the portable one's vectors are those
// of SSE2, NEON and WebAssembly's SIMD, which the compilers lower well.
count_loop widest_count_loop()
{
#if defined(CALKOWANIE_BINADE_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return count_vectors_avx2;
    }
#endif
    return count_vectors_portable;
}

// One term's whole number of units, from r = RN(c + t): within the binade,
// r's bits less c's are the nearest whole number to t / u, a tie taken to the
// even one (c's significand is even); r - c is exact (r and c lie within a
// factor 2), and so is err = t - (r - c) (Fast2Sum: t < 2^(E+1) whenever
// d < 2^52), so a tie is err = +-u/2 exactly.  A tie is counted as its lower
// neighbour k: one less when err < 0, which took the upper one.  A term the
// binade cannot take (2^E or more, infinite, negative, NaN) gives r at or
// above 2^(E+1), or below c, or NaN: its bits less c's are 2^52 or more, as a
// whole number that wraps below zero.
struct term_units {
    std::uint64_t d;
    bool tie;
};

term_units units_of(double t, const binade_grid& g)
{
    const double r = g.c + t;
    const std::uint64_t d = std::bit_cast<std::uint64_t>(r) - g.c_bits;
    const double err = t - (r - g.c);
    const bool tie = err == g.half || err == -g.half;
    return {d - static_cast<std::uint64_t>(tie && err < 0.0), tie};
}

// The count one term at a time, with the ties decided.  Before the first
// tie, p is the parity of the units since the block's start, so that the
// first tie's decision is (S_0 + q) mod 2 with q = (p + k) mod 2; after any
// tie S is even, so from there p is the parity of S itself and each later
// tie's decision is (p + k) mod 2, known here and counted.  False if a term
// cannot be counted.
bool count_one_by_one(const double* terms, std::size_t n, const binade_grid& g,
                      binade_count& out)
{
    bool first = true;
    std::uint64_t p = 0;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const term_units t = units_of(terms[i], g);
        if (t.d >= unit_limit) {
            return false;
        }
        total += t.d;
        if (total >= binade_units) {
            return false;
        }
        if (!t.tie) {
            p ^= t.d & 1;
            continue;
        }
        const std::uint64_t decision = (p + t.d) & 1;
        if (first) {
            out.tied = true;
            out.first_tie_parity = static_cast<std::uint8_t>(decision);
            first = false;
        } else {
            total += decision;
        }
        p = 0;
    }
    out.units = total;
    return total < binade_units;
}

// s + terms[0] + ... one addition after the other.  Out of line, so that the
// compiler keeps s in a register rather than in memory between additions.
[[gnu::noinline]] double add_one_by_one(double s, const double* terms, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        s += terms[i];
    }
    return s;
}

}  // namespace

vector_count count_vectors_portable(const double* terms, std::size_t n, const binade_grid& g)
{
    using lanes = double __attribute__((vector_size(16)));
    using words = std::uint64_t __attribute__((vector_size(16)));
    return count_vectors<lanes, words>(terms, n, g);
}

int binade_of(double s)
{
    // The exponent field with the sign above it: 0 and 1 are E = -1022;
    // infinities, NaN and negative s, 2047 and up, give 1023, whose binade
    // holds no such s.
    const auto field = static_cast<int>(std::bit_cast<std::uint64_t>(s) >> 52);
    return std::clamp(field, 1, 2046) - 1023;
}

binade_count count_units(const double* terms, std::size_t n, int exponent)
{
    binade_count out;
    out.exponent = exponent;
    if (exponent < -1022 || exponent > 1023) {
        return out;
    }
    static const count_loop vector_loop = widest_count_loop();
    const binade_grid g(exponent);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = std::min(n - i, terms_between_checks);
        const vector_count part = vector_loop(terms + i, length, g);
        std::uint64_t seen = part.seen;
        bool tied = part.tied;
        total += part.units;
        for (std::size_t j = part.taken; j < length; ++j) {
            const term_units t = units_of(terms[i + j], g);
            total += t.d;
            seen |= t.d;
            tied = tied || t.tie;
        }
        // Any d of 2^52 or more sets a bit from 52 up in `seen`.
        if (seen >= unit_limit || total >= binade_units) {
            return out;
        }
        if (tied) {
            out.counted = count_one_by_one(terms, n, g, out);
            return out;
        }
        i += length;
    }
    out.units = total;
    out.counted = true;
    return out;
}

binade_count count_with_units(std::uint64_t units, const double* terms, std::size_t n,
                              int exponent)
{
    binade_count out;
    out.exponent = exponent;
    if (exponent < -1022 || exponent > 1023 || units >= binade_units) {
        return out;
    }
    const binade_grid g(exponent);
    for (std::size_t i = 0; i < n; ++i) {
        const term_units t = units_of(terms[i], g);
        if (t.d >= unit_limit || t.tie) {
            return out;
        }
        units += t.d;
        if (units >= binade_units) {
            return out;
        }
    }
    out.units = units;
    out.counted = true;
    return out;
}

bool add_units(double& s, const binade_count& count)
{
    if (!count.counted) {
        return false;
    }
    // The binade's bits run from `low` (0 for E = -1022, with zero and the
    // subnormals) to below `top`, the bits of 2^(E+1).
    const std::uint64_t low =
        count.exponent == -1022 ? 0 : static_cast<std::uint64_t>(count.exponent + 1023) << 52;
    const std::uint64_t top = static_cast<std::uint64_t>(count.exponent + 1024) << 52;
    const std::uint64_t start = std::bit_cast<std::uint64_t>(s);
    if (start < low || start >= top) {
        return false;
    }
    const std::uint64_t first_tie = count.tied ? (start + count.first_tie_parity) & 1 : 0;
    const std::uint64_t end = start + count.units + first_tie;
    if (end >= top) {
        return false;
    }
    s = std::bit_cast<double>(end);
    return true;
}

double add_exactly(double s, const double* terms, std::size_t n)
{
    while (n != 0) {
        const std::size_t length = std::min(n, exact_stretch);
        if (!add_units(s, count_units(terms, length, binade_of(s)))) {
            s = add_one_by_one(s, terms, length);
        }
        terms += length;
        n -= length;
    }
    return s;
}

double add_counted(double s, const binade_count& count, const double* terms, std::size_t n)
{
    if (add_units(s, count)) {
        return s;
    }
    return add_exactly(s, terms, n);
}

}  // namespace calkowanie
