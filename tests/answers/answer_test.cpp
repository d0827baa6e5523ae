#include "calkowanie/answer.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

using namespace calkowanie;

namespace {

struct good_word {
    const char* word;
    double value;
};

constexpr good_word good_words[] = {
    {"0", 0},
    {"1e1", 10},
    {"-2.5E-3", -0.0025},
    {"+.5", 0.5},
    {"7.", 7},
    {"1e-400", 0},  // underflow is zero, as operator>> has it
    {"3e+2", 300},
    {"-0", -0.0},
    {"0.1", 0.1},
    {"1.7976931348623157e308", 1.7976931348623157e308},
};

TEST(ParseAnswer, TakesAWholeNumber)
{
    for (const auto& c : good_words) {
        SCOPED_TRACE(c.word);
        const answer got = parse_answer(c.word);
        EXPECT_EQ(got.problem, answer_problem::none);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.text, c.word);
    }
}

struct bad_word {
    const char* word;
    answer_problem problem;
};

constexpr bad_word bad_words[] = {
    // Text stuck to a number spoils the whole word.
    {"1x", answer_problem::not_a_number},
    {"3.0.1", answer_problem::not_a_number},
    {"0x10", answer_problem::not_a_number},
    {"1.5.5", answer_problem::not_a_number},
    {"1e5.5", answer_problem::not_a_number},
    {"3-1", answer_problem::not_a_number},
    {"24+0+22", answer_problem::not_a_number},
    {"3e+2e", answer_problem::not_a_number},
    {"4,", answer_problem::not_a_number},
    {"2.5,5", answer_problem::not_a_number},
    // Not numbers at all.
    {"", answer_problem::not_a_number},
    {"abc", answer_problem::not_a_number},
    {"-", answer_problem::not_a_number},
    {".", answer_problem::not_a_number},
    {"1e", answer_problem::not_a_number},
    {"2e+", answer_problem::not_a_number},
    {"e5", answer_problem::not_a_number},
    {"nan", answer_problem::not_a_number},
    {"inf", answer_problem::not_a_number},
    {"--1", answer_problem::not_a_number},
    // Numbers that no double holds.
    {"1e400", answer_problem::out_of_range},
    {"-1e400", answer_problem::out_of_range},
    // A decimal comma, to be told to use a point.
    {"2,5", answer_problem::decimal_comma},
    {"-0,25e1", answer_problem::decimal_comma},
    {",5", answer_problem::decimal_comma},
};

TEST(ParseAnswer, RefusesTheWholeWordAndSaysWhy)
{
    for (const auto& c : bad_words) {
        SCOPED_TRACE(c.word);
        const answer got = parse_answer(c.word);
        EXPECT_EQ(got.problem, c.problem);
        EXPECT_EQ(got.text, c.word);
    }
}

TEST(ParseAnswer, RefusesAWordLongerThanTheLimit)
{
    const std::string longest = "0." + std::string(answer_length_limit - 3, '0') + "5";
    ASSERT_EQ(longest.size(), answer_length_limit);
    EXPECT_EQ(parse_answer(longest).problem, answer_problem::none);
    EXPECT_EQ(parse_answer(longest + "0").problem, answer_problem::too_long);
}

TEST(ReadAnswer, ReadsWholeWordsOneAfterAnother)
{
    std::istringstream in(" 0\t1x\r\n2,5\n\n-3.5e1");
    const char* words[] = {"0", "1x", "2,5", "-3.5e1"};
    for (const char* word : words) {
        EXPECT_EQ(read_answer(in).text, word);
    }
    EXPECT_EQ(read_answer(in).problem, answer_problem::end_of_input);
}

TEST(ReadAnswer, StopsReadingAnAnswerThatIsTooLong)
{
    std::istringstream in(std::string(answer_length_limit + 100, '1'));
    const answer got = read_answer(in);
    EXPECT_EQ(got.problem, answer_problem::too_long);
    EXPECT_EQ(got.text.size(), answer_length_limit + 1);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).size(), 99u);
}

TEST(DescribeProblem, QuotesTheAnswerSafelyAndBriefly)
{
    answer control{0, answer_problem::not_a_number, "a\x1b[2Jb"};
    EXPECT_EQ(describe_problem("koniec przedzialu", control),
              "blad: koniec przedzialu: \"a\\x1b[2Jb\" nie jest liczba");

    answer long_word{0, answer_problem::not_a_number, std::string(100, 'x')};
    EXPECT_EQ(describe_problem("poczatek przedzialu", long_word),
              "blad: poczatek przedzialu: \"" + std::string(40, 'x') + "...\" nie jest liczba");
}

TEST(DescribeProblem, CutsAQuoteBetweenLetters)
{
    // "x" then two-byte letters: byte 40 is the second half of a letter.
    std::string word = "x";
    for (int i = 0; i < 30; ++i) {
        word += "\xc5\xbc";  // z with a dot above, in UTF-8
    }
    const answer bad{0, answer_problem::not_a_number, word};
    EXPECT_EQ(describe_problem("koniec przedzialu", bad),
              "blad: koniec przedzialu: \"" + word.substr(0, 39) + "...\" nie jest liczba");
}

// Bytes that are not whole UTF-8 letters could be half of an escape sequence
// on a terminal that reads them in another encoding, or C1 controls on one
// that reads UTF-8: each is shown as \xNN.  Well-formed letters stay.
TEST(Quoted, ShowsBytesThatAreNoLetterAsEscapes)
{
    struct quote_case {
        std::string text;
        std::string shown;
    };
    const quote_case cases[] = {
        {"\xc5\xbc\xc3\xb3\xc5\x82w", "\"\xc5\xbc\xc3\xb3\xc5\x82w\""},  // zolw, with its letters
        {"\xe2\x82\xac", "\"\xe2\x82\xac\""},                          // the euro sign
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},                // an emoji, four bytes
        {"1\xff", "\"1\\xff\""},                                       // no UTF-8 byte at all
        {"\xc5", "\"\\xc5\""},                                         // a letter cut short
        {"\xc2\x9b" "2J", "\"\\xc2\\x9b2J\""},                          // C1 CSI, then "2J"
        {"\xc0\xaf", "\"\\xc0\\xaf\""},                                 // "/" in an overlong form
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                        // a surrogate
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},               // past U+10FFFF
        {"a\nb", "\"a\\x0ab\""},
        {"\x9b", "\"\\x9b\""},
    };
    for (const quote_case& c : cases) {
        EXPECT_EQ(::quoted(c.text), c.shown) << c.shown;
    }
}

}  // namespace
