#include "calkowanie/run_refusal.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace calkowanie;

namespace {

struct run_case {
    double a, b, n;
    // The start of the refusal, or nullptr for a run that has an area.
    const char* refusal;
};

constexpr double largest = std::numeric_limits<double>::max();

constexpr run_case run_cases[] = {
    {0, 1, 4, nullptr},
    {5, 5, 10, nullptr},  // equal limits: the area is 0, and that is true
    {0, 1, 0.51, nullptr},  // one midpoint, at 0.98..., lies inside
    {-largest, largest, 4, "blad: przedzial od \"-1.7976931348623157e+308\" do"},
    {1, 0, 1, "blad: koniec przedzialu: \"0\" jest mniejszy niz poczatek \"1\""},
    {1, 0, 0, "blad: koniec przedzialu: \"0\" jest mniejszy"},
    {0, 1, 0, "blad: liczba przedzialow: \"0\" nie jest dodatnia"},
    {5, 5, 0, "blad: liczba przedzialow: \"0\" nie jest dodatnia"},
    {0, 1, -1, "blad: liczba przedzialow: \"-1\" nie jest dodatnia"},
    {0, 1, 0.25, "blad: liczba przedzialow: \"0.25\" jest za mala"},
    {0, 1, 0.5, "blad: liczba przedzialow: \"0.5\" jest za mala"},  // the midpoint is b
    {0, 1, 1e-310, "blad: liczba przedzialow: \"1e-310\" jest za mala"},  // infinite step
    {0, 1e-300, 1e300, "blad: krok 0 = "},  // the step underflows to zero
    {-3, -0.6698892, 0.5, "blad: liczba przedzialow: \"0.5\" jest za mala"},
    // The rule's one midpoint lies below b, 644.75 - 2^-4, but the double
    // a + h/2 rounds to b itself (the doubles are 1/8 apart there).
    {830195647564644.6, 830195647564644.8, 1,
     "blad: liczba przedzialow: \"1\": srodek pierwszego przedzialu lezy przed koncem"},
};

TEST(RefuseRun, RefusesEveryRunWithoutAnHonestArea)
{
    for (const auto& c : run_cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.n);
        const auto refusal = refuse_run(c.a, c.b, c.n);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->rfind(c.refusal, 0), 0u) << *refusal;
        }
    }
}

// --exact-sum runs no loop: it refuses what the rule itself cannot give,
// and takes a run whose loop alone has no sample.
TEST(RefuseRuleRun, RefusesOnlyWhatTheRuleCannotGive)
{
    EXPECT_FALSE(refuse_rule_run(830195647564644.6, 830195647564644.8, 1).has_value());
    EXPECT_FALSE(refuse_rule_run(0, 1, 0.51).has_value());
    for (const double n : {0.5, 0.25, 1e-310}) {
        const auto refusal = refuse_rule_run(-3, -0.6698892, n);
        ASSERT_TRUE(refusal.has_value()) << n;
        EXPECT_NE(refusal->find("jest za mala"), std::string::npos) << *refusal;
    }
    // A step that is 0 as a double stops the loop, not the rule, whose step
    // is the real (b - a) / n: the loop's refusal alone says so.
    EXPECT_FALSE(refuse_rule_run(0, 1e-300, 1e300).has_value());
    EXPECT_EQ(refuse_run(0, 1e-300, 1e300)->rfind("blad: krok 0 = ", 0), 0u);
}

TEST(RefuseRange, SaysWhatToTypeForReversedLimits)
{
    EXPECT_EQ(refuse_range(2.5, -1),
              "blad: koniec przedzialu: \"-1\" jest mniejszy niz poczatek \"2.5\"; podaj "
              "mniejsza liczbe jako poczatek: od -1 do 2.5");
}

}  // namespace
