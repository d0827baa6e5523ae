// What calkowanie/pi_bits.hpp slices from the words, against pi's digits as
// published (2/pi = 0.a2f9836e 4e441529 fc2757d1 f534ddc0 db629599 ... in
// hexadecimal) and mpmath's values of the pieces and pairs, and the
// reduction by pi on them (calkowanie/pi_reduction.hpp).
#include "calkowanie/pi_bits.hpp"
#include "calkowanie/pi_reduction.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace calkowanie;

namespace {

TEST(PiBits, TwoOverPiFromAnyPosition)
{
    struct window {
        int position;
        std::uint64_t bits;
    };
    constexpr window windows[] = {
        {1, 0xa2f9836e4e441529u},   // the first word
        {5, 0x2f9836e4e441529fu},   // from the second hexadecimal digit on
        {0, 0x517cc1b727220a94u},   // a zero before the point, then the first 63 bits
        {65, 0xfc2757d1f534ddc0u},  // the second word
        {-62, 1},                   // only the first bit reaches the window
        {-63, 0},
    };
    for (const window& w : windows) {
        EXPECT_EQ(pi_bits::two_over_pi_bits(w.position), w.bits) << w.position;
    }
}

// 1/pi in 53-bit whole numbers (mpmath at 2000 bits), down to bit 1378:
// bit j of 1/pi is bit j - 1 of 2/pi, so the 53 bits of 1/pi after bit 53 i
// are those of 2/pi from position 53 i on.
TEST(PiBits, InversePiInPiecesFarDown)
{
    struct piece {
        int i;
        double value;
    };
    constexpr piece pieces[] = {
        {0, 2867080569611329.0},
        {1, 2907075704234986.0},
        {12, 5801591886822905.0},
        {25, 3437145477024446.0},
    };
    for (const piece& p : pieces) {
        EXPECT_EQ(static_cast<double>(pi_bits::two_over_pi_bits(53 * p.i) >> 11), p.value) << p.i;
    }
}

TEST(PiBits, PairsNearestPiAndItsInverse)
{
    EXPECT_EQ(pi_bits::pi_hi, 0x1.921fb54442d18p+1);
    EXPECT_EQ(pi_bits::pi_lo, 0x1.1a62633145c07p-53);
    EXPECT_EQ(pi_bits::half_pi_hi, 0x1.921fb54442d18p+0);
    EXPECT_EQ(pi_bits::half_pi_lo, 0x1.1a62633145c07p-54);
    EXPECT_EQ(pi_bits::inverse_pi_hi, 0x1.45f306dc9c883p-2);
    EXPECT_EQ(pi_bits::inverse_pi_lo, -0x1.6b01ec5417056p-56);
}

// x 2/pi modulo 4 against mpmath's (the cases' words are its).
TEST(PiReduction, TwoOverPiTimesIsWithinAUnitBelowMpmath)
{
    // floor((x 2/pi mod 4) 2^256) from mpmath, as five words; the reduction
    // is at most 1 + 2^-9 units below the exact value, so 0 or 1 unit below
    // these.
    struct reduction {
        double x;
        std::array<std::uint64_t, 5> words;
    };
    const reduction reductions[] = {
        {1.0, {0, 0xa2f9836e4e441529u, 0xfc2757d1f534ddc0u, 0xdb6295993c439041u, 0xfe5163abdebbc561u}},
        // The double nearest pi, a hair below 2.
        {0x1.921fb54442d18p+1,
         {1, 0xfffffffffffffa61u, 0xd414728c8bc4f533u, 0x6a72dc41d410d989u, 0x9d75a2634078dc3fu}},
        // The double nearest a multiple of pi/2.
        {0x1.6ac5b262ca1ffp+849,
         {1, 0x0000000000000005u, 0x81208382046aa00bu, 0x4eda1bfab1ffcb09u, 0x7d5e2d404a1e0ea1u}},
        {0x1.fffffffffffffp+1023,
         {1, 0xff30fa985ac6b902u, 0x322ba35e8af609a8u, 0x7b05a74a919328fbu, 0xd74d843cbf96d697u}},
        {0x1p70, {3, 0x09d5f47d4d377036u, 0xd8a5664f10e4107fu, 0x9458eaf7aef1586du, 0xc91b8e909374b801u}},
        // The smallest subnormal: below 2^-256 times 2/pi.
        {0x1p-1074, {0, 0, 0, 0, 0}},
    };
    for (const reduction& r : reductions) {
        for (const double x : {r.x, -r.x}) {
            multiword::fixed<4> exact;
            exact.w = r.words;
            const auto below = multiword::subtract(exact, pi_bits::two_over_pi_times<4>(x));
            EXPECT_EQ(below.w[0] | below.w[1] | below.w[2] | below.w[3], 0u) << std::hexfloat << x;
            EXPECT_LE(below.w[4], 1u) << std::hexfloat << x;
        }
    }
}

}  // namespace
