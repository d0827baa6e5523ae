// Words left on the third answer's line: refused, with a hint that fits.
#include "calkowanie/words_left.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace calkowanie;

namespace {

#define ONE_NUMBER_EACH \
    "; na kazde pytanie podaj jedna liczbe, bez spacji w srodku (1000, nie 1 000)"

struct left_case {
    const char* last;
    const char* rest;
    const char* message;  // after "blad: liczba przedzialow: "; nullptr: none
};

const left_case left_cases[] = {
    // Only blanks, a Windows line end among them: nothing left.
    {"4", "", nullptr},
    {"4", " \t\r", nullptr},
    // Thousands as Polish writes them.
    {"1", " 000", "\"1 000\" ma spacje w srodku; liczby pisz bez spacji: 1000, nie 1 000"},
    {"12", " 500 000\r",
     "\"12 500 000\" ma spacje w srodku; liczby pisz bez spacji: 12500000, nie 12 500 000"},
    // Anything else: the words quoted, one number for each question.
    {"-1", " 000", "po \"-1\" zostalo jeszcze \"000\"" ONE_NUMBER_EACH},
    {"4", " 5", "po \"4\" zostalo jeszcze \"5\"" ONE_NUMBER_EACH},
    {"4.5", " 000", "po \"4.5\" zostalo jeszcze \"000\"" ONE_NUMBER_EACH},
    {"1000", " 000", "po \"1000\" zostalo jeszcze \"000\"" ONE_NUMBER_EACH},
    {"1", " 00", "po \"1\" zostalo jeszcze \"00\"" ONE_NUMBER_EACH},
    {"4", "  i cos\tjeszcze \r",
     "po \"4\" zostalo jeszcze \"i cos\\x09jeszcze\"" ONE_NUMBER_EACH},
};

TEST(WordsLeft, AreRefusedWithAHintThatFits)
{
    for (const auto& c : left_cases) {
        SCOPED_TRACE(std::string(c.last) + "|" + c.rest);
        const auto refusal = refuse_words_left("liczba przedzialow", c.last, c.rest);
        if (c.message == nullptr) {
            EXPECT_FALSE(refusal);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(*refusal, std::string("blad: liczba przedzialow: ") + c.message);
        }
    }
}

TEST(WordsLeft, TheRestOfTheLineIsReadThroughItsEnd)
{
    std::istringstream in(" 000\r\nnext line");
    EXPECT_EQ(read_rest_of_line(in), " 000\r");
    EXPECT_EQ(read_rest_of_line(in), "next line");
}

}  // namespace
