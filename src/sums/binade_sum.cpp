// Counting a block's additions in the units of one binade (binade_sum.hpp
// has the proof).  Plain C++ over GCC vectors, four lanes: every processor
// and WebAssembly get the same operations, each rounded the same way, so the
// same whole numbers.
#include "binade_sum.hpp"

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

using lanes = double __attribute__((vector_size(32)));
using words = std::uint64_t __attribute__((vector_size(32)));
constexpr std::size_t width = sizeof(lanes) / sizeof(double);

double power_of_two(int p)
{
    // p >= -1074: a normal double, or a subnormal one below 2^-1022.
    const std::uint64_t bits = p >= -1022 ? static_cast<std::uint64_t>(p + 1023) << 52
                                          : std::uint64_t{1} << (p + 1074);
    return std::bit_cast<double>(bits);
}

// The binade E's grid: c = 2^E, whose significand 2^52 is even, and half a
// unit, 2^(E-53) (infinite for E = -1022, where every term is a whole number
// of units and no tie can arise).
struct binade_grid {
    std::uint64_t c_bits;
    double c;
    double half;

    explicit binade_grid(int e)
        : c_bits(static_cast<std::uint64_t>(e + 1023) << 52), c(std::bit_cast<double>(c_bits)),
          half(e > -1022 ? power_of_two(e - 53) : std::numeric_limits<double>::infinity())
    {
    }
};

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

[[gnu::always_inline]] inline std::uint64_t lane_sum(const words& v)
{
    std::uint64_t s = 0;
    for (std::size_t l = 0; l < width; ++l) {
        s += v[l];
    }
    return s;
}

[[gnu::always_inline]] inline std::uint64_t lane_or(const words& v)
{
    std::uint64_t s = 0;
    for (std::size_t l = 0; l < width; ++l) {
        s |= v[l];
    }
    return s;
}

// The ties' decisions.  Before the first tie, p is the parity of the units
// since the block's start, so that the first tie's decision is (S_0 + q) mod
// 2 with q = (p + k) mod 2; after any tie S is even, so from there p is the
// parity of S itself and each later tie's decision is (p + k) mod 2, known
// here.  Returns the later ties' decisions, which the count takes in.
std::uint64_t decide_ties(const double* terms, std::size_t n, const binade_grid& g,
                          std::uint8_t& first_parity)
{
    bool first = true;
    std::uint64_t p = 0;
    std::uint64_t later = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const term_units t = units_of(terms[i], g);
        if (!t.tie) {
            p ^= t.d & 1;
            continue;
        }
        const std::uint64_t decision = (p + t.d) & 1;
        if (first) {
            first_parity = static_cast<std::uint8_t>(decision);
            first = false;
        } else {
            later += decision;
        }
        p = 0;
    }
    return later;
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
    const binade_grid g(exponent);
    const lanes c = lanes{} + g.c;
    const words c_bits = words{} + g.c_bits;
    const lanes half = lanes{} + g.half;
    std::uint64_t total = 0;
    std::uint64_t ties = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = i + std::min(n - i, terms_between_checks);
        words sum{};
        words seen{};
        words tied{};
        // The vector form of units_of; a comparison's lanes are all ones
        // (-1) or zero.
        for (; i + width <= end; i += width) {
            lanes t;
            std::memcpy(&t, terms + i, sizeof t);
            const lanes r = c + t;
            const words d = (words)r - c_bits;
            const lanes err = t - (r - c);
            const words tie = (words)((err == half) | (err == -half));
            const words upper = tie & (words)(err < 0.0);
            sum += d + upper;
            seen |= d;
            tied -= tie;
        }
        std::uint64_t part = lane_sum(sum);
        std::uint64_t any = lane_or(seen);
        ties += lane_sum(tied);
        for (; i < end; ++i) {
            const term_units t = units_of(terms[i], g);
            part += t.d;
            any |= t.d;
            ties += t.tie;
        }
        // Any d of 2^52 or more sets a bit from 52 up in `any`.
        total += part;
        if (any >= unit_limit || total >= binade_units) {
            return out;
        }
    }
    if (ties != 0) {
        out.tied = true;
        total += decide_ties(terms, n, g, out.first_tie_parity);
        if (total >= binade_units) {
            return out;
        }
    }
    out.units = total;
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
