// The command line read from words given whole (the web module's): a NUL
// inside a word is part of it, never its end.
#include "calkowanie/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace calkowanie;

namespace {

using namespace std::string_literals;

std::string with_byte(std::string word, char byte)
{
    for (char& c : word) {
        c = c == '\0' ? byte : c;
    }
    return word;
}

std::string problem_of(const std::vector<std::string>& words, char nul_as)
{
    std::vector<std::string> all{"calkowanie"};
    for (const std::string& word : words) {
        all.push_back(with_byte(word, nul_as));
    }
    return parse_command_line(all).problem;
}

TEST(WholeWords, ANulIsRefusedWhereverItStandsAsAnyOtherControlByte)
{
    // A count, a limit after "--", an option's name, a letter of a group, a
    // value in its own word and in the option's, a word too many.
    const std::vector<std::vector<std::string>> cases = {
        {"0", "1", "4\0junk"s}, {"0", "1", "\0" "4"s}, {"--", "-1\0"s, "1", "4"},
        {"--json\0x"s, "0", "1", "4"}, {"-e\0"s, "0", "1", "4"}, {"-s\0e"s, "0", "1", "4"},
        {"--digits", "3\0x"s, "0", "1", "4"}, {"-d3\0"s, "0", "1", "4"},
        {"--digits=\0" "3"s, "0", "1", "4"}, {"--tolerance", "1e-3\0"s, "0", "1"},
        {"-j", "2\0"s, "0", "1", "4"}, {"0", "1", "4", "\0"s}};
    for (const auto& words : cases) {
        // The message quotes the word as typed, \x01 where the NUL was.
        std::string expected = problem_of(words, '\x01');
        ASSERT_NE(expected.find("\\x01"), std::string::npos) << expected;
        for (auto at = expected.find("\\x01"); at != std::string::npos;
             at = expected.find("\\x01", at)) {
            expected.replace(at, 4, "\\x00");
        }
        EXPECT_EQ(problem_of(words, '\0'), expected);
    }
}

TEST(WholeWords, ReadAsTheSystemsWordsAreAndKeepAValueWhole)
{
    const parsed_command_line plain =
        parse_command_line(std::vector<std::string>{"calkowanie", "-ed3", "--plot=", "0", "1"});
    EXPECT_NE(plain.problem.find("--plot"), std::string::npos) << plain.problem;

    const parsed_command_line parsed = parse_command_line(std::vector<std::string>{
        "calkowanie", "-ed3", "--plot", "a\0b.svg"s, "--", "-1", "1", "4"});
    ASSERT_EQ(parsed.problem, "");
    EXPECT_TRUE(parsed.request.error);
    EXPECT_EQ(parsed.request.numbers.digits, 3);
    // The picture's writer refuses the name, as the files would.
    EXPECT_EQ(parsed.request.plot, "a\0b.svg"s);
    EXPECT_EQ(parsed.request.a, -1.0);
    EXPECT_EQ(parsed.request.n, 4.0);
}

}  // namespace
