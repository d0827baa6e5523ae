// Angles counted in half-turns (multiples of pi), the unit in which |sin x|
// repeats: x = (m + f) pi with m an integer and f a fraction.  Working with f
// instead of x keeps the exact values free of the large multiples of pi that
// would otherwise cancel, and lets the sine see only small arguments.
//
// A fraction is kept as a 256-bit fixed-point number taken modulo 1
// (turn_fraction, on the multi-word arithmetic of calkowanie/multiword.hpp;
// a 384-bit one, wide_turn_fraction, for walks past 2^53 points):
// x / pi modulo 1 is half of x 2/pi modulo 2, the sine's own reduction by pi
// (calkowanie/pi_reduction.hpp), exact but for the bits of 2/pi and of the
// product below 2^-256 that are left out.  Sums and whole
// multiples of fractions are exact integer operations, so the angle of the
// point a + m q (m a whole number) is the fraction of a plus m times the
// fraction of q, with nothing lost to the size of m q.  The fraction is then
// taken to a double-double centred on the nearest multiple of pi, which keeps
// its relative accuracy however near that multiple the point lies: a double
// x >= 1 is never nearer a multiple of pi than about 2^-61 (the worst case of
// argument reduction over all doubles), and the rule's points are placed to
// about 2^-190 absolute.
#pragma once

#include "calkowanie/double_double.hpp"
#include "calkowanie/multiword.hpp"

#include <cstddef>
#include <cstdint>

namespace calkowanie {

// pi and 1/pi as double-doubles.
double_double pi_dd();
double_double inverse_pi_dd();

// Whole numbers of points past 2^64, for the walk past 2^53 points.
__extension__ using wide_count = unsigned __int128;

// A fraction of `Words` 64-bit words: turn_fraction's four (256 bits) serve
// every count up to 2^53; past that, up to 2^100 points, the walk's angles
// are (2 k + 1) times the half step's, and six words (384 bits) keep them to
// 2^-275 (wide_turn_fraction).
template <std::size_t Words>
class basic_turn_fraction {
public:
    static constexpr int limbs = 2 * static_cast<int>(Words);

    constexpr basic_turn_fraction() = default;

    // x / pi modulo 1 for a finite double, within 2^(1 - 64 Words) of the
    // exact value (the bits left out).  0 for infinities and NaN.
    static basic_turn_fraction of(double x);

    basic_turn_fraction operator+(const basic_turn_fraction& other) const;
    basic_turn_fraction operator-() const;
    basic_turn_fraction operator-(const basic_turn_fraction& other) const { return *this + -other; }
    // k times the fraction modulo 1, exactly, for whole k below 2^64.
    basic_turn_fraction times(std::uint64_t k) const;
    // k times the fraction modulo 1, exactly, and the whole turns of k times
    // the fraction taken as a number in [0, 1): exact below 2, and at least 2
    // beyond (only whether they are 0, 1 or more is asked).  For k below
    // 2^128 (past 2^64 on the wide fraction only: a whole product's 64 bits
    // more are lost to the bits kept).
    basic_turn_fraction times(wide_count k, std::uint64_t& turns) const;

    // The fraction as a number in [-1/2, 1/2): f or f - 1, to 2^-104 relative.
    double_double centred() const;
    // The fraction as a number in [0, 1), to 2^-104 relative: near 1 this
    // has fewer correct digits than centred().
    double_double in_unit() const;
    // Whether the fraction, taken in [0, 1), is below `other`'s.
    bool below(const basic_turn_fraction& other) const;
    bool is_zero() const;
    // The sum taken in [0, 1) reaches 1 or more.
    bool wraps_with(const basic_turn_fraction& other) const;

private:
    // The fraction in words 1 to Words; word 0, the whole turns, is kept zero.
    multiword::fixed<Words> value_;

    // 32 bits of the fraction, worth limb 2^(32 i - 64 Words), for i below limbs.
    std::uint32_t limb(int i) const;
    double_double value_from_top() const;
};

using turn_fraction = basic_turn_fraction<4>;
using wide_turn_fraction = basic_turn_fraction<6>;

// The centred angle x / pi - round(x / pi) of a double, or of a double-double
// point, in [-1/2, 1/2]: for |x| <= 1 straight from x / pi, which keeps its
// relative accuracy down to the smallest doubles; beyond, from the fraction.
double_double centred_half_turns(double x);
double_double centred_half_turns(const double_double& x);

// sin(pi u) to about 2^-104 relative, for |u| up to about 2^50; u is a
// double-double, so that the angle is exact where the caller's is.
double_double sin_half_turns(const double_double& u);

}  // namespace calkowanie
