// Multiples of pi as answers, against mpmath (pi_answer_cases.inc).
#include "calkowanie/answer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace calkowanie;

namespace {

struct pi_word {
    const char* word;
    double value;
};

// The rows are pasted in by the preprocessor, so they must have the shape of pi_word: a word, then
// its double.
constexpr pi_word pi_words[] = {
#include "pi_answer_cases.inc"
};

TEST(PiAnswer, IsTheDoubleNearestItsValue)
{
    for (const auto& c : pi_words) {
        SCOPED_TRACE(c.word);
        const answer got = parse_answer(c.word);
        // A refused word ends the whole test here, so the rows after it are not tried; the checks
        // below let the loop go on.
        ASSERT_EQ(got.problem, answer_problem::none);
        // Bit for bit: the sign of a zero too.
        EXPECT_EQ(std::signbit(got.value), std::signbit(c.value));
        // Equality takes 0.0 and -0.0 as the same, which is why the sign is compared apart. On
        // failure hexfloat shows the exact bits of the result.
        EXPECT_EQ(got.value, c.value) << std::hexfloat << got.value;
        EXPECT_TRUE(got.in_pi);
        EXPECT_EQ(got.text, c.word);
    }
}

TEST(PiAnswer, JustBelowOverflowIsTheLargestDouble)
{
    const answer got = parse_answer(PI_JUST_BELOW_OVERFLOW);
    EXPECT_EQ(got.problem, answer_problem::none);
    // This is the largest finite double, about 1.797e308: a product that rounds to it must be
    // accepted, not taken for infinity.
    EXPECT_EQ(got.value, 0x1.fffffffffffffp+1023);
}

TEST(PiAnswer, PlainNumbersAreNotMarkedAsPi)
{
    // These digits give the same double as "pi" does, so the mark has to come from how the word is
    // written, not from its value.
    EXPECT_FALSE(parse_answer("3.141592653589793").in_pi);
    EXPECT_FALSE(parse_answer("2").in_pi);
}

struct bad_pi_word {
    const char* word;
    answer_problem problem;
};

// Zero is judged by value, so "00" divides by zero as "0" does, and a zero coefficient does not
// excuse it. Dividing may not bring a number back into range: 1e400pi/10 is about 3.14e399, still
// too large.
constexpr bad_pi_word bad_pi_words[] = {
    // Only [k[*]]pi[/m]: anything around it spoils the word.
    {"pi2", answer_problem::not_a_number},
    {"2pi3", answer_problem::not_a_number},
    {"pi*2", answer_problem::not_a_number},
    {"2pipi", answer_problem::not_a_number},
    {"pi/", answer_problem::not_a_number},
    {"pi/2/3", answer_problem::not_a_number},
    {"pi/-2", answer_problem::not_a_number},
    {"pi/+2", answer_problem::not_a_number},
    {"pi/2.5", answer_problem::not_a_number},
    {"pi/1e3", answer_problem::not_a_number},
    {"*pi", answer_problem::not_a_number},
    {"-*pi", answer_problem::not_a_number},
    {"2**pi", answer_problem::not_a_number},
    {"2 pi", answer_problem::not_a_number},
    {"2,5pi", answer_problem::not_a_number},
    {"1xpi", answer_problem::not_a_number},
    {"--pi", answer_problem::not_a_number},
    {"2epi", answer_problem::not_a_number},
    {"p", answer_problem::not_a_number},
    {"pie", answer_problem::not_a_number},
    {"api", answer_problem::not_a_number},
    {"infpi", answer_problem::not_a_number},
    {"\xcf\x80", answer_problem::not_a_number},  // the Greek letter
    // Division by zero, however written.
    {"pi/0", answer_problem::division_by_zero},
    {"-3pi/00", answer_problem::division_by_zero},
    {"0pi/0", answer_problem::division_by_zero},
    // Beyond the largest double, 1.797e308: 6e307 pi is 1.885e308.
    {"6e307pi", answer_problem::out_of_range},
    {"-6e307pi", answer_problem::out_of_range},
    {"1e999999999999pi", answer_problem::out_of_range},
    {"1e400pi/10", answer_problem::out_of_range},
    {PI_JUST_OVER_OVERFLOW, answer_problem::out_of_range},
    // A coefficient aimed at a tie: refused, not guessed.
    {PI_NEAR_TIE, answer_problem::rounding_undecided},
};

TEST(PiAnswer, RefusesWhatIsNotAMultipleOfPi)
{
    for (const auto& c : bad_pi_words) {
        SCOPED_TRACE(c.word);
        const answer got = parse_answer(c.word);
        EXPECT_EQ(got.problem, c.problem);
        // A refused word is kept whole, since describe_problem quotes it from the answer.
        EXPECT_EQ(got.text, c.word);
    }
}

TEST(PiAnswer, MessagesQuoteTheWord)
{
    EXPECT_EQ(describe_problem("koniec przedzialu", parse_answer("pi/0")),
              "blad: koniec przedzialu: \"pi/0\" dzieli przez zero");
    EXPECT_EQ(describe_problem("koniec przedzialu", parse_answer("pi2")),
              "blad: koniec przedzialu: \"pi2\" nie jest liczba");
}

TEST(PiAnswer, FarExponentsAreDecidedFromTheirSize)
{
    // Decided from the powers of ten alone, not from 10^(10^12).
    EXPECT_EQ(parse_answer("1e-999999999999pi").value, 0.0);
    // A value too small for a double is an accepted zero, while the same exponent with a plus sign
    // is out_of_range in the table above.
    EXPECT_EQ(parse_answer("1e-999999999999pi").problem, answer_problem::none);
    // A long coefficient with its exponent far below: still exact.
    const std::string word = "0." + std::string(4000, '0') + "1e4001pi";
    // The 1 stands at decimal place 4001 and the exponent moves it back by 4001, so the
    // coefficient is exactly 1 and the result is the double nearest pi. The word has 4010
    // characters, so answer_length_limit must not fall below that, or the answer becomes too_long.
    EXPECT_EQ(parse_answer(word).value, 0x1.921fb54442d18p+1);
}

}  // namespace
