// The words' arithmetic against Python's integers: the one product, carry
// and rounding under the sine's accurate path, the exact values' angles and
// the answers' big numbers.
#include "calkowanie/multiword.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

using namespace calkowanie;

namespace {

TEST(Multiword, ProductsAreExact)
{
    struct product {
        std::uint64_t a;
        std::uint64_t b;
        std::uint64_t high;
        std::uint64_t low;
    };
    constexpr product products[] = {
        {0xffffffffffffffffu, 0xffffffffffffffffu, 0xfffffffffffffffeu, 0x1u},
        {0xa2f9836e4e441529u, 0x921fb54442d18469u, 0x5d067c91b1bbead5u, 0x1c59d7870d4ed1d1u},
        {0xffffffffu, 0x100000000u, 0x0u, 0xffffffff00000000u},
        {0x8000000000000000u, 0x2u, 0x1u, 0x0u},
        {0x1u, 0x0u, 0x0u, 0x0u},
    };
    for (const product& p : products) {
        const multiword::u128 ab = multiword::multiply(p.a, p.b);
        EXPECT_EQ(ab.high, p.high) << std::hex << p.a << " * " << p.b;
        EXPECT_EQ(ab.low, p.low) << std::hex << p.a << " * " << p.b;
        const multiword::u128 ba = multiword::multiply(p.b, p.a);
        EXPECT_EQ(ba.high, p.high) << std::hex << p.b << " * " << p.a;
        EXPECT_EQ(ba.low, p.low) << std::hex << p.b << " * " << p.a;
    }
    // The largest product plus two of the largest words is 2^128 - 1.
    constexpr std::uint64_t most = 0xffffffffffffffffu;
    const multiword::u128 full = multiword::multiply_add(most, most, most, most);
    EXPECT_EQ(full.high, most);
    EXPECT_EQ(full.low, most);
}

TEST(Multiword, CarriesAndBorrowsRunThroughEveryWord)
{
    // 1 - 2^-192 plus 2^-192 is 1; and back.
    multiword::fixed<3> almost_one;
    almost_one.w = {0, 0xffffffffffffffffu, 0xffffffffffffffffu, 0xffffffffffffffffu};
    multiword::fixed<3> one;
    one.w[0] = 1;
    const auto sum = multiword::add_ulps(almost_one, 1);
    EXPECT_EQ(sum.w, one.w);
    EXPECT_EQ(multiword::subtract_ulps(one, 1).w, almost_one.w);
    EXPECT_TRUE(multiword::less(almost_one, one));
    EXPECT_FALSE(multiword::less(one, almost_one));
    // 0 - 2^-192 wraps to 2^64 - 2^-192: the exact values take fractions
    // modulo 1 this way.
    multiword::fixed<3> wrapped = almost_one;
    wrapped.w[0] = 0xffffffffffffffffu;
    EXPECT_EQ(multiword::subtract(multiword::fixed<3>{}, multiword::add_ulps(multiword::fixed<3>{}, 1)).w,
              wrapped.w);
}

TEST(Multiword, WholeMultiplesAreExact)
{
    // (1 - 2^-128) (2^64 - 1) = 2^64 - 1 - 2^-64 + 2^-128.
    multiword::fixed<2> almost_one;
    almost_one.w = {0, 0xffffffffffffffffu, 0xffffffffffffffffu};
    const auto product = multiword::times_whole(almost_one, 0xffffffffffffffffu);
    const std::array<std::uint64_t, 3> expected = {0xfffffffffffffffeu, 0xffffffffffffffffu, 1};
    EXPECT_EQ(product.w, expected);
    EXPECT_EQ(multiword::times_whole(almost_one, 0).w, (std::array<std::uint64_t, 3>{}));
}

TEST(Multiword, PowersOfTwoFromTheirBits)
{
    EXPECT_EQ(multiword::power_of_two(0), 1.0);
    EXPECT_EQ(multiword::power_of_two(1023), 0x1p1023);
    EXPECT_EQ(multiword::power_of_two(-1022), 0x1p-1022);
    EXPECT_EQ(multiword::power_of_two(-1023), 0x1p-1023);
    EXPECT_EQ(multiword::power_of_two(-1074), 0x1p-1074);
}

TEST(Multiword, RoundingToADoubleTiesToEvenDownToTheSubnormals)
{
    struct rounding {
        std::uint64_t q;
        bool sticky;
        int exponent;
        double expected;
    };
    constexpr std::uint64_t one = std::uint64_t{1} << 63;
    const rounding roundings[] = {
        {one, false, -63, 1.0},
        {one + (1u << 10), false, -63, 1.0},                  // a tie, to the even 1
        {one + (1u << 10), true, -63, 1.0 + 0x1p-52},         // just past the tie
        {one + (3u << 10), false, -63, 1.0 + 0x1p-51},        // a tie, to the even one above
        {one + (1u << 10) - 1, true, -63, 1.0},               // just short of the tie
        {one >> 1, false, -62, 1.0},                          // 63 bits
        {one, false, -63 - 1074, 0x1p-1074},                  // the smallest subnormal
        {one, false, -63 - 1075, 0.0},                        // half of it, a tie, to 0
        {one, true, -63 - 1075, 0x1p-1074},                   // past half of it
        {one + (one >> 1), false, -63 - 1074, 0x1p-1073},     // 1.5 of it, a tie, to 2
        {~std::uint64_t{0} << 11, false, 1023 - 63, 0x1.fffffffffffffp1023},
        {~std::uint64_t{0}, false, 1023 - 63, std::numeric_limits<double>::infinity()},
    };
    for (const rounding& r : roundings) {
        EXPECT_EQ(multiword::round_to_double(r.q, r.sticky, r.exponent), r.expected)
            << std::hex << r.q << (r.sticky ? " and more, " : ", ") << std::dec << r.exponent;
    }
}

}  // namespace
