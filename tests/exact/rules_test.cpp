#include "calkowanie/exact_values.hpp"
#include "calkowanie/rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace calkowanie;

namespace {

struct value_pair {
    double hi, lo;
};

struct rule_case {
    double a, b, n;
    value_pair area;
    value_pair values[5];  // in the order of every_rule; NaN: refused
};

struct rule_error_case {
    double a, b, n;
    value_pair errors[5];  // in the order of every_rule
};

#include "rule_value_cases.inc"

constexpr double pi_double = 3.141592653589793;

double ulp_of(double x)
{
    return std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
}

testing::Message describe(double a, double b, double n, rule which)
{
    return testing::Message() << "a=" << a << " b=" << b << " n=" << n << " "
                              << std::string(rule_key(which));
}

// Each rule rounded once is within a unit in the last place of mpmath's
// exact rule, and the double-double far closer; counts the rule cannot take
// are refused, and only those.
TEST(RuleValues, MatchMpmathWithinAnUlp)
{
    for (const auto& c : rule_cases) {
        const auto results = every_rule_value(c.a, c.b, c.n);
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(describe(c.a, c.b, c.n, every_rule[i]));
            const value_pair& expected = c.values[i];
            ASSERT_EQ(results[i].refused(), std::isnan(expected.hi));
            if (results[i].refused()) {
                continue;
            }
            const double exact = expected.hi + expected.lo;
            const double got = results[i].value.to_double();
            EXPECT_LE(std::fabs(got - exact), ulp_of(exact));
            const double off =
                std::fabs((results[i].value - double_double(expected.hi, expected.lo)).to_double());
            EXPECT_LE(off, std::fmax(0x1p-84 * std::fabs(expected.hi), 0x1p-1068));
        }
    }
}

// The error is value - area to the accuracy of both, and the bound holds
// for the true error, mpmath's.
TEST(RuleValues, ErrorsHeldAndBounded)
{
    for (const auto& c : rule_cases) {
        const auto results = every_rule_value(c.a, c.b, c.n);
        const double_double area{c.area.hi, c.area.lo};
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(describe(c.a, c.b, c.n, every_rule[i]));
            if (results[i].refused()) {
                continue;
            }
            const double_double value{c.values[i].hi, c.values[i].lo};
            const double true_error = (value - area).to_double();
            const double accuracy =
                std::fmax(0x1p-83 * std::fmax(std::fabs(value.hi), std::fabs(area.hi)),
                          0x1p-1067);
            EXPECT_LE(std::fabs(results[i].error.to_double() - true_error), accuracy);
            EXPECT_LE(std::fabs(true_error), results[i].error_bound);
            EXPECT_TRUE(std::isfinite(results[i].error_bound));
        }
    }
}

// At fine steps the value and the area agree far past their own accuracy:
// the error is still mpmath's to 2^-40 of itself, of its sign, and within
// its bound (the difference of the two would be noise of about 2^-86 of the
// area, well outside the bound).
TEST(RuleValues, FineStepErrorsAreAccurate)
{
    for (const auto& c : rule_error_cases) {
        const auto results = every_rule_value(c.a, c.b, c.n);
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(describe(c.a, c.b, c.n, every_rule[i]));
            ASSERT_FALSE(results[i].refused());
            const double_double expected{c.errors[i].hi, c.errors[i].lo};
            const double got = results[i].error.to_double();
            const double off = std::fabs((results[i].error - expected).to_double());
            EXPECT_LE(off, std::fmax(0x1p-40 * std::fabs(expected.hi), 0x1p-1068));
            EXPECT_EQ(std::signbit(got) && got != 0.0, std::signbit(expected.hi) && expected.hi != 0.0);
            EXPECT_LE(std::fabs(got), results[i].error_bound);
            EXPECT_LE(std::fabs(expected.hi), results[i].error_bound);
        }
    }
}

// The textbook's table, the integral of sin from 0 to pi: the left and right
// sums are the trapezoid rule (f(0) = 0 = f(pi), but for 1.2e-16 at the
// double nearest pi), the midpoint's error is about -1/2 the trapezoid's,
// and halving the step divides the errors by 4, Simpson's by 16, each ratio
// nearer as the step shrinks (by a relative h^2 or so).
TEST(RuleValues, TextbookTableForSineOverHalfATurn)
{
    std::vector<std::array<rule_result, 5>> rows;
    for (double n = 2.0; n <= 1024.0; n *= 2.0) {
        rows.push_back(every_rule_value(0.0, pi_double, n));
    }
    const auto index = [](rule r) { return static_cast<std::size_t>(r); };
    double simpson_off = INFINITY;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "n=" << std::ldexp(1.0, static_cast<int>(k) + 1));
        const auto& row = rows[k];
        const double trapezoid = row[index(rule::trapezoid)].error.to_double();
        const double midpoint = row[index(rule::midpoint)].error.to_double();
        EXPECT_LT(trapezoid, 0.0);
        EXPECT_GT(midpoint, 0.0);
        EXPECT_NEAR(row[index(rule::left)].value.to_double(),
                    row[index(rule::trapezoid)].value.to_double(), 1e-15);
        EXPECT_NEAR(row[index(rule::right)].value.to_double(),
                    row[index(rule::trapezoid)].value.to_double(), 1e-15);
        if (k >= 2) {
            EXPECT_NEAR(midpoint / trapezoid, -0.5, 0.01);
        }
        if (k + 1 < rows.size() && k >= 2) {
            const auto ratio = [&](rule r) {
                return row[index(r)].error.to_double() / rows[k + 1][index(r)].error.to_double();
            };
            EXPECT_NEAR(ratio(rule::trapezoid), 4.0, 0.02);
            EXPECT_NEAR(ratio(rule::midpoint), 4.0, 0.02);
            const double off = std::fabs(ratio(rule::simpson) - 16.0);
            EXPECT_LT(off, 0.25);
            EXPECT_LT(off, simpson_off);
            simpson_off = off;
        }
    }
}

// Where |sin| has its kink, Simpson's order is lost: on [-1, 1] with n = 2
// mod 4 the kink at 0 is a middle point of a pair, where |x| alone makes
// Simpson's rule fall short by h^2 / 3 exactly (hand derivation: (h/3)(h +
// 0 + h) against the area h^2); with n divisible by 4 it is a pair's edge,
// and the order 4 comes back.
TEST(RuleValues, KinkCostsSimpsonItsOrder)
{
    for (const double n : {10.0, 50.0, 250.0}) {
        SCOPED_TRACE(testing::Message() << "n=" << n);
        const double h = 2.0 / n;
        const rule_result r = every_rule_value(-1.0, 1.0, n)[4];
        EXPECT_NEAR(r.error.to_double() / (h * h / 3.0), -1.0, 0.01);
        EXPECT_EQ(r.kink_count, 1.0);
    }
    const double at_edge = every_rule_value(-1.0, 1.0, 100.0)[4].error.to_double();
    const double halved = every_rule_value(-1.0, 1.0, 200.0)[4].error.to_double();
    EXPECT_NEAR(at_edge / halved, 16.0, 0.1);
}

// Counts each rule refuses, and why.
TEST(RuleValues, RefusesCountsTheRuleCannotTake)
{
    struct refusal_case {
        double n;
        rule which;
        rule_refusal expected;
    };
    const refusal_case cases[] = {
        {7.0, rule::simpson, rule_refusal::odd_count},
        {1.0, rule::simpson, rule_refusal::odd_count},
        {7.0, rule::trapezoid, rule_refusal::none},
        {7.5, rule::left, rule_refusal::fractional_count},
        {7.5, rule::right, rule_refusal::fractional_count},
        {7.5, rule::trapezoid, rule_refusal::fractional_count},
        {7.5, rule::simpson, rule_refusal::fractional_count},
        {7.5, rule::midpoint, rule_refusal::none},
        {0.75, rule::left, rule_refusal::fractional_count},
        {0.75, rule::midpoint, rule_refusal::none},
        {0.5, rule::midpoint, rule_refusal::too_small_count},
        {0.0, rule::trapezoid, rule_refusal::too_small_count},
        {-4.0, rule::simpson, rule_refusal::too_small_count},
        {0x1p53, rule::left, rule_refusal::too_large_count},
        {0x1p53, rule::midpoint, rule_refusal::too_large_count},
        {0x1p52, rule::simpson, rule_refusal::none},
        {INFINITY, rule::right, rule_refusal::not_finite},
        {NAN, rule::midpoint, rule_refusal::not_finite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(0.0, 10.0, c.n, c.which));
        const rule_result r = rule_value(c.which, 0.0, 10.0, c.n, exact_area(0.0, 10.0));
        EXPECT_EQ(r.refusal, c.expected);
        if (r.refused()) {
            EXPECT_EQ(r.value.to_double(), 0.0);
        }
    }
    const rule_result wide = rule_value(rule::left, -1.7976931348623157e308,
                                        1.7976931348623157e308, 4.0, double_double(0.0));
    EXPECT_EQ(wide.refusal, rule_refusal::not_finite);
}

}  // namespace
