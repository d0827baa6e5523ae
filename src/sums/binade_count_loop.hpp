// The vector loop of count_units (binade_sum.cpp), written once over GCC
// vectors and built for each width in its own source file: the portable one
// of sixteen bytes, and on x86-64 the AVX2 one of thirty-two.  The same
// operations on every lane, each rounded as IEEE 754 says, give the same
// whole numbers at any width.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace calkowanie {

// The binade E's grid: c = 2^E, whose significand 2^52 is even, and half a
// unit, 2^(E-53) (infinite for E = -1022, where every term is a whole number
// of units and no tie can arise).  -1022 <= E <= 1023.
struct binade_grid {
    std::uint64_t c_bits;
    double c;
    double half;

    explicit binade_grid(int e)
        : c_bits(static_cast<std::uint64_t>(e + 1023) << 52), c(std::bit_cast<double>(c_bits)),
          // 2^(E-53) >= 2^-1074: normal, or subnormal below 2^-1022.
          half(e == -1022  ? std::numeric_limits<double>::infinity()
               : e >= -969 ? std::bit_cast<double>(static_cast<std::uint64_t>(e - 53 + 1023) << 52)
                           : std::bit_cast<double>(std::uint64_t{1} << (e - 53 + 1074)))
    {
    }
};

// What the vector loop found over the terms it took.
struct vector_count {
    std::size_t taken = 0;   // the first terms, a whole number of steps
    std::uint64_t units = 0; // their d, a tie taken to the even one
    std::uint64_t seen = 0;  // every d or-ed: a bit from 52 up set if any is 2^52 or more
    bool tied = false;       // a tie among them
};

// The loop for n terms, at most 1024 (so that no lane's sum can wrap: every
// d that counts is below 2^52).
using count_loop = vector_count (*)(const double* terms, std::size_t n, const binade_grid& g);

vector_count count_vectors_portable(const double* terms, std::size_t n, const binade_grid& g);
vector_count count_vectors_avx2(const double* terms, std::size_t n, const binade_grid& g);

namespace {

// For each term t: r = RN(c + t); d = r's bits less c's (within the binade,
// the whole number of units nearest to t / u, a tie to the even one); err =
// t - (r - c), exact; a tie is |err| = u/2.  A comparison's lanes are all
// ones or zero.  Two vectors a step, each with sums of its own.
template <class Lanes, class Words>
[[gnu::always_inline]] inline vector_count count_vectors(const double* terms, std::size_t n,
                                                         const binade_grid& grid)
{
    constexpr std::size_t width = sizeof(Lanes) / sizeof(double);
    constexpr std::uint64_t magnitude = ~(std::uint64_t{1} << 63);
    const Lanes c = Lanes{} + grid.c;
    const Words c_bits = Words{} + grid.c_bits;
    const Lanes half = Lanes{} + grid.half;
    Words sum[2] = {};
    Words seen[2] = {};
    Words tie[2] = {};
    std::size_t i = 0;
    for (; i + 2 * width <= n; i += 2 * width) {
#pragma GCC unroll 2
        for (std::size_t v = 0; v < 2; ++v) {
            Lanes t;
            std::memcpy(&t, terms + i + v * width, sizeof t);
            const Lanes r = c + t;
            const Words d = (Words)r - c_bits;
            const Words err = (Words)(t - (r - c));
            sum[v] += d;
            seen[v] |= d;
            tie[v] |= (Words)((Lanes)(err & magnitude) == half);
        }
    }
    vector_count out;
    out.taken = i;
    const Words all_sum = sum[0] + sum[1];
    const Words all_seen = seen[0] | seen[1];
    const Words all_tie = tie[0] | tie[1];
    std::uint64_t any_tie = 0;
    for (std::size_t l = 0; l < width; ++l) {
        out.units += all_sum[l];
        out.seen |= all_seen[l];
        any_tie |= all_tie[l];
    }
    out.tied = any_tie != 0;
    return out;
}

}  // namespace

}  // namespace calkowanie
