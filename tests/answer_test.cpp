/*
 * Feeds short texts to read_answer through string streams and checks the answer it returns and,
 * for accepted numbers, what stays in the stream. Two tables drive this: one of numbers with their
 * leftovers, one of refusals with the text kept for the message. The last tests read several
 * answers from one stream, where each call starts from what the one before left, and build
 * messages from hand-made answers, without reading.
 */
#include "answer.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

namespace {

struct good_case {
    const char* input;
    double value;
    const char* left;  // what the next answer will start from
};

constexpr good_case good_cases[] = {
    {"  0\n", 0, "\n"},
    {"\r\n1e1\r\n", 10, "\r\n"},
    {"\t-2.5E-3 4", -0.0025, " 4"},
    {"+.5x", 0.5, "x"},
    {"7.", 7, ""},
    {"1e-400", 0, ""},       // underflow is zero, as operator>> has it
    {"0x10", 0, "x10"},      // no hexadecimal: the x stays for the next answer
    {"4, 5", 4, ", 5"},      // a comma not followed by a digit is left alone
    {"4,", 4, ","},
    {"3e+2e", 300, "e"},
};

TEST(ReadAnswer, TakesTheNumberAndLeavesTheRest)
{
    for (const auto& c : good_cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        const answer got = read_answer(in);
        EXPECT_EQ(got.problem, answer_problem::none);
        EXPECT_EQ(got.value, c.value);
        in.clear();
        // The iterator takes characters straight from the buffer and skips no blanks, so a left
        // space or line end counts in the comparison.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.left);
    }
}

struct bad_case {
    const char* input;
    answer_problem problem;
    const char* quoted;
};

// A comma between digits makes one refused word, "2,5", while "4, 5" above gives 4. An exponent
// without digits spoils the number: "1e" is refused, but "3e+2e" is 300 with an "e" left.
constexpr bad_case bad_cases[] = {
    {"", answer_problem::end_of_input, ""},
    {" \r\n\t", answer_problem::end_of_input, ""},
    {"abc 4", answer_problem::not_a_number, "abc"},
    {"-", answer_problem::not_a_number, "-"},
    {".", answer_problem::not_a_number, "."},
    {"1e", answer_problem::not_a_number, "1e"},
    {"2e+x", answer_problem::not_a_number, "2e+x"},
    {"nan", answer_problem::not_a_number, "nan"},
    {"inf", answer_problem::not_a_number, "inf"},
    {"1e400", answer_problem::out_of_range, "1e400"},
    {"-1e400 5", answer_problem::out_of_range, "-1e400"},
    {"2,5", answer_problem::decimal_comma, "2,5"},
    {"-0,25e1 1", answer_problem::decimal_comma, "-0,25e1"},
};

TEST(ReadAnswer, SaysWhyAnAnswerIsRefusedAndKeepsWhatWasTyped)
{
    for (const auto& c : bad_cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        const answer got = read_answer(in);
        EXPECT_EQ(got.problem, c.problem);
        EXPECT_EQ(got.text, c.quoted);
    }
}

TEST(ReadAnswer, ReadsAnswersOneAfterAnother)
{
    std::istringstream in("0 1\r\n2.5");
    EXPECT_EQ(read_answer(in).value, 0.0);
    EXPECT_EQ(read_answer(in).value, 1.0);
    // The number ends where the stream does and still counts; only the next call reports
    // end_of_input.
    EXPECT_EQ(read_answer(in).value, 2.5);
    EXPECT_EQ(read_answer(in).problem, answer_problem::end_of_input);
}

TEST(DescribeProblem, QuotesTheAnswerSafelyAndBriefly)
{
    answer control{0, answer_problem::not_a_number, "a\x1b[2Jb"};
    EXPECT_EQ(describe_problem("koniec przedzialu", control),
              "blad: koniec przedzialu: \"a\\x1b[2Jb\" nie jest liczba");

    // Of the 100 letters 40 are shown, then three dots.
    answer long_word{0, answer_problem::not_a_number, std::string(100, 'x')};
    EXPECT_EQ(describe_problem("poczatek przedzialu", long_word),
              "blad: poczatek przedzialu: \"" + std::string(40, 'x') + "...\" nie jest liczba");
}

}  // namespace
