// funkcja, the sine the sums use, against the mpmath fixture: correctly
// rounded on every argument.
#include "calkowanie/sine.hpp"
#include "sine_cases.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

using namespace calkowanie;

namespace {

// The platform's sine is one ulp off near some midpoints: this is the test
// it fails.
TEST(FunkcjaReference, EveryFixtureArgumentIsCorrectlyRounded)
{
    int wrong = 0;
    for (const auto& c : sine_cases) {
        const double got = funkcja(c.x);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(c.expected)) {
            char text[120];
            std::snprintf(text, sizeof text, "%s x = %a: got %a, expected %a", c.group, c.x, got, c.expected);
            ADD_FAILURE() << text;
            if (++wrong == 20) {
                return;
            }
        }
    }
}

}  // namespace
