// What calkowanie/pi_bits.hpp slices from the words, against pi's digits as
// published (2/pi = 0.a2f9836e 4e441529 fc2757d1 f534ddc0 db629599 ... in
// hexadecimal) and mpmath's values of the pieces and pairs.
#include "calkowanie/pi_bits.hpp"

#include <gtest/gtest.h>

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

}  // namespace
