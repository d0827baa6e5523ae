#include "calkowanie/calkowanie.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace calkowanie;

namespace {

struct integral_case {
    double a, b, n;
    double expected;  // the exact double the midpoint loop yields
};

std::ostream& operator<<(std::ostream& out, const integral_case& c)
{
    return out << "a=" << c.a << " b=" << c.b << " n=" << c.n;
}

// Expected values are exact bits (hex) of the sum, from tools/exact_sums.py:
// the same loop in IEEE doubles over |sin x| from mpmath, correctly rounded.
// They hold only for a correctly rounded sine: glibc's sin is one ulp off at a
// sample of the two cases near a rounding midpoint, and those sums show it
// (`exact_sums.py --glibc` lists such samples).  The decimal beside each is
// the sum to 15 digits.
constexpr integral_case exact_cases[] = {
    {0, 1, 4, 0x1.d7f562b8fe749p-2},                    // 0.460897009411941
    // 2 sin 0.5: no cancelling
    {-1, 1, 2, 0x1.eaee8744b05f0p-1},                   // 0.958851077208406
    {0, 10, 3, 0x1.2f1b57e0a45c6p+3},                   // 9.47208780169866
    // 2 (sin 1 + sin 3); 5 not taken
    {0, 5, 2.5, 0x1.f7162aa76c245p+0},                  // 1.96518198573553
    // one sample where sin is 1
    {0, 3.14159265358979, 1, 0x1.921fb54442d11p+1},     // 3.14159265358979
    {0, 3.14159265358979, 1000, 0x1.000006e63c2d4p+1},  // 2.00000082246729
    // accumulated points, fractional count
    {-3, 7, 12345.5, 0x1.8f17be47765ccp+2},             // 6.23582417467828
    // one sample, sin 0.1695 near a rounding midpoint
    {0, 0.339, 1, 0x1.d477372079021p-5},                // 0.0571857525535793
    // ten samples, one of them near a rounding midpoint
    {0, 4.71, 10, 0x1.802669d3926dep+1},                // 3.00117228346504
    // 318 arches of |sin x|
    {0, 1000, 100000, 0x1.3e3803830905bp+9},            // 636.437607173353
    // 955 arches, fractional count
    {-500, 2500, 123456.5, 0x1.dd7890e8a2026p+10},      // 1909.88384452649
    // far from zero, where the points round to 2^-36
    {100000, 100100, 100000, 0x1.fec122e89e67cp+5},     // 63.8443048642484
};

TEST(CorrectlyRoundedSums, ReturnTheExactMidpointSum)
{
    for (const auto& c : exact_cases) {
        const double got = calkowanie::calkowanie(c.a, c.b, c.n);
        EXPECT_EQ(got, c.expected) << c << ": " << std::hexfloat << got << " instead of "
                                   << c.expected;
    }
}

// Steps that never reach b (each of these used to loop for ever), and a step
// that leaps past it.
constexpr integral_case no_sample_cases[] = {
    {0, 1, -1, 0},         // negative count
    {1, 0, 0, 0},          // reversed limits, step -infinity
    {1, 0, 0.25, 0},       // reversed limits, count below one half
    {0, 1, -1e-300, 0},    // step that overflows to -infinity
    {5, 5, 10, 0},         // equal limits
    {1, 0, 1, 0},          // reversed limits: no negative area
    {0, 1, 0, 0},          // infinite step: the first point is past b
    {5, 5, 0, 0},          // NaN step
};

TEST(Calkowanie, ReturnsZeroWhenNoSampleIsTaken)
{
    for (const auto& c : no_sample_cases) {
        SCOPED_TRACE(testing::Message() << c);
        EXPECT_EQ(calkowanie::calkowanie(c.a, c.b, c.n), 0.0);
    }
}

TEST(Calkowanie, ReturnsNanWhenThePointStopsMoving)
{
    // Step 1 beside 1e17, whose neighbouring doubles are 16 apart.
    EXPECT_TRUE(std::isnan(calkowanie::calkowanie(1e17, 100000000000001024.0, 1024)));
    // Step 0.75: the points move by rounding up to 1 until they reach 2^53,
    // where the doubles are 2 apart and the step is lost, after ten samples.
    EXPECT_TRUE(std::isnan(calkowanie::calkowanie(0x1p53 - 10, 0x1p53 + 110, 160)));
    // Step 1e-9, lost beside points from 2^24 on: some 1.7e16 samples in,
    // years of walking away.  The answer comes at once.
    EXPECT_TRUE(std::isnan(calkowanie::calkowanie(0, 1e10, 1e19)));
}

TEST(Calkowanie, NanArgumentsGiveZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(calkowanie::calkowanie(nan, 1, 4), 0.0);
    EXPECT_EQ(calkowanie::calkowanie(0, nan, 4), 0.0);
    EXPECT_EQ(calkowanie::calkowanie(0, 1, nan), 0.0);
}

TEST(Funkcja, IsTheAbsoluteSine)
{
    // sin 0.5 correctly rounded (mpmath); sine_test.cpp has the rest.
    EXPECT_EQ(funkcja(-0.5), 0x1.eaee8744b05fp-2);
    EXPECT_EQ(funkcja(0.5), 0x1.eaee8744b05fp-2);
    EXPECT_EQ(funkcja(0.0), 0.0);
}

}  // namespace
