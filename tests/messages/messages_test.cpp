// Every message at the console: one line of plain ASCII that begins and ends
// as its kind does, and shows what was wrong (the word typed, as quoted, or
// the number at fault) whenever it is given one.
#include "calkowanie/messages.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace messages = calkowanie::messages;

namespace {

// What a message is, by how it begins and ends.
enum class kind {
    error,    // "blad: ..." on a fault: no result, status 1
    usage,    // an error of the command line, the help pointer added after it
    warning,  // "uwaga: ...": the run goes on
    notice,   // a line of its own, neither
};

struct message_case {
    std::string text;
    kind of;
    // Each must appear in the text as given.
    std::vector<std::string> shows;
};

bool is_plain_ascii_line(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool begins_with(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

// The words given to the messages below, each unlike any message's own.
const std::string word = "\"qx1\"";
const std::string other = "\"qy2\"";
const std::string what = "wartosc-qz";

TEST(Messages, EachIsOneAsciiLineOfItsKindAndShowsWhatWasWrong)
{
    using messages::asked;
    const std::string count = messages::name_of(asked::count);
    const message_case cases[] = {
        {messages::input_ended(what), kind::error, {what}},
        {messages::input_unreadable(what), kind::error, {what}},
        {messages::not_a_number(what, word), kind::error, {what, word}},
        {messages::out_of_range(what, word), kind::error, {what, word}},
        {messages::decimal_comma(what, word), kind::error, {what, word}},
        {messages::too_long(what, word, 4321), kind::error, {what, word, "4321"}},
        {messages::divides_by_zero(what, word), kind::error, {what, word}},
        {messages::pi_multiple_undecided(what, word), kind::error, {what, word}},
        {messages::at_fault(what, word), kind::error, {what, word}},
        {messages::spaced_number(what, word, "1000", "1 000"), kind::error,
         {what, word, "1000", "1 000"}},
        {messages::words_after(what, word, other), kind::error, {what, word, other}},
        {messages::limits_not_finite(word, other), kind::error, {word, other}},
        {messages::limits_reversed(word, other, "7.5", "2.5"), kind::error,
         {word, other, "od 2.5 do 7.5"}},
        {messages::range_too_wide(word, other), kind::error, {word, other}},
        {messages::count_not_finite(word), kind::error, {count, word}},
        {messages::count_not_positive(word), kind::error, {count, word}},
        {messages::count_too_small(word, other), kind::error, {count, word, other}},
        {messages::loop_without_sample(word, other), kind::error, {word, other}},
        {messages::step_stalls("1.25e-300"), kind::error, {"1.25e-300"}},
        {messages::longer_than_a_day("7e+20", "3 dni", 1, messages::instead_larger_tolerance()),
         kind::error, {"7e+20", "3 dni", " 1 "}},
        {messages::longer_than_a_day("7e+20", "3 dni", 6, messages::instead_count_at_most("40")),
         kind::error, {"7e+20", "3 dni", " 6 ", "40"}},
        {messages::not_a_whole_number(what, word, "1", "17") + messages::help_pointer(),
         kind::usage, {what, word, "1", "17"}},
        {messages::option_needs_value("--digits") + messages::help_pointer(), kind::usage,
         {"--digits"}},
        {messages::option_ambiguous(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::option_unknown(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::option_takes_no_value(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::option_letter_unknown(word, other) + messages::help_pointer(), kind::usage,
         {word, other}},
        {messages::tolerance_underflows(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::tolerance_not_positive(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::argument_extra(word) + messages::help_pointer(), kind::usage, {word}},
        {messages::argument_missing(what) + messages::help_pointer(), kind::usage, {what}},
        {messages::digits_and_shortest() + messages::help_pointer(), kind::usage,
         {"--digits", "--shortest"}},
        {messages::json_and_digits() + messages::help_pointer(), kind::usage,
         {"--json", "--digits"}},
        {messages::tolerance_out_of_reach("3e-21", "", "", false), kind::error, {"3e-21"}},
        {messages::tolerance_out_of_reach("3e-21", "4e-17", "1234", false), kind::error,
         {"3e-21", "4e-17", "1234"}},
        {messages::tolerance_out_of_reach("3e-21", "4e-17", "1234", true), kind::error,
         {"3e-21", "4e-17", "1234"}},
        {messages::tolerance_missed("5e-9", "6e-10"), kind::error, {"5e-9", "6e-10"}},
        {messages::exact_sum_too_long("8e12", "9e+08"), kind::error, {"8e12", "9e+08"}},
        {messages::threads_cut(4096, 3), kind::warning, {"4096", "3"}},
        {messages::sine_undecided("0x1.8p+3"), kind::error, {"0x1.8p+3"}},
        {messages::run_interrupted(), kind::notice, {}},
        {messages::result_not_written(), kind::error, {}},
        {messages::file_not_written(word, std::make_error_code(std::errc::permission_denied)),
         kind::error, {word}},
        // An error the program has no words for shows its number.
        {messages::file_not_written(word, std::make_error_code(std::errc::bad_message)),
         kind::error, {word, std::to_string(static_cast<int>(std::errc::bad_message))}},
    };
    const std::string pointer = messages::help_pointer();
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(is_plain_ascii_line(c.text));
        ASSERT_FALSE(c.text.empty());
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(c.text.front())));
        // A line ends on its last word, never on a blank, a full stop or a
        // separator left open.
        EXPECT_EQ(std::string(" .,;:").find(c.text.back()), std::string::npos);
        switch (c.of) {
        case kind::error:
            EXPECT_TRUE(begins_with(c.text, "blad: "));
            EXPECT_EQ(c.text.find(pointer), std::string::npos);
            break;
        case kind::usage:
            EXPECT_TRUE(begins_with(c.text, "blad: "));
            EXPECT_EQ(c.text.find(pointer), c.text.size() - pointer.size());
            break;
        case kind::warning:
            EXPECT_TRUE(begins_with(c.text, "uwaga: "));
            break;
        case kind::notice:
            EXPECT_FALSE(begins_with(c.text, "blad"));
            EXPECT_FALSE(begins_with(c.text, "uwaga"));
            break;
        }
        // One fault is told once: no second head inside the line.
        EXPECT_EQ(c.text.find("blad: ", 1), std::string::npos);
        for (const std::string& shown : c.shows) {
            EXPECT_NE(c.text.find(shown), std::string::npos) << "missing: " << shown;
        }
    }
}

// Sets a spelling for one scope and puts the console's back.
class spelling_for_test {
public:
    explicit spelling_for_test(messages::spelling chosen) { messages::set_spelling(chosen); }
    ~spelling_for_test() { messages::set_spelling(messages::spelling::console); }
};

std::string in_spelling(messages::spelling chosen, const std::function<std::string()>& make)
{
    const spelling_for_test scope(chosen);
    return make();
}

bool is_ascii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// One text, two spellings: the page's with the real letters, and the
// console's, those letters folded and nothing else changed.
TEST(Messages, ConsoleSpellingIsTheLettersFolded)
{
    using messages::asked;
    const std::function<std::string()> makers[] = {
        [] { return messages::not_a_number(messages::name_of(asked::lower_limit), "\"x\""); },
        [] { return messages::out_of_range(messages::name_of(asked::upper_limit), "\"1e999\""); },
        [] { return messages::decimal_comma(messages::name_of(asked::count), "\"2,5\""); },
        [] { return messages::too_long(messages::name_of(asked::count), "\"1...\"", 4096); },
        [] { return messages::divides_by_zero("x", "\"pi/0\""); },
        [] { return messages::pi_multiple_undecided("x", "\"3pi\""); },
        [] { return messages::spaced_number("x", "\"1 000\"", "1000", "1 000"); },
        [] { return messages::words_after("x", "\"4\"", "\"5\""); },
        [] { return messages::limits_not_finite("\"inf\"", "\"1\""); },
        [] { return messages::limits_reversed("\"1\"", "\"0\"", "1", "0"); },
        [] { return messages::range_too_wide("\"-1e308\"", "\"1e308\""); },
        [] { return messages::count_not_finite("\"inf\""); },
        [] { return messages::count_not_positive("\"0\""); },
        [] { return messages::count_too_small("\"0.1\"", "\"1\""); },
        [] { return messages::step_stalls("1e-300"); },
        [] { return messages::longer_than_a_day("1e+15", "5 dni", 1, messages::instead_count_at_most("4")); },
        [] { return messages::longer_than_a_day("1e+15", "5 dni", 2, messages::instead_larger_tolerance()); },
        [] { return messages::not_a_whole_number("x", "\"0.5\"", "1", "17"); },
        [] { return messages::option_needs_value("--digits"); },
        [] { return messages::option_takes_no_value("\"--json=1\""); },
        [] { return messages::tolerance_underflows("\"1e-400\""); },
        [] { return messages::tolerance_not_positive("\"0\""); },
        [] { return messages::tolerance_out_of_reach("1e-20", "1e-16", "1000", false); },
        [] { return messages::tolerance_out_of_reach("1e-20", "1e-16", "1000", true); },
        [] { return messages::tolerance_missed("1e-9", "1e-10"); },
        [] { return messages::exact_sum_too_long("1e12", "3e+08"); },
        [] { return messages::threads_cut(8, 2); },
        [] { return messages::result_not_written(); },
        [] { return messages::file_not_written("\"x\"", std::make_error_code(std::errc::permission_denied)); },
        [] { return messages::file_write_protected("\"x\""); },
        [] { return messages::file_not_made_in("\"x\"", "\".\"", std::make_error_code(std::errc::no_such_file_or_directory)); },
    };
    for (const auto& make : makers) {
        const std::string letters = in_spelling(messages::spelling::letters, make);
        const std::string console = in_spelling(messages::spelling::console, make);
        SCOPED_TRACE(letters);
        EXPECT_FALSE(is_ascii(letters));
        EXPECT_EQ(messages::folded(letters), console);
    }
    // The words quoted are the user's, left as typed.
    EXPECT_EQ(messages::not_a_number("x", "\"łąka\""), "blad: x: \"łąka\" nie jest liczba");
}

TEST(Messages, PageSpellingHasTheRealLetters)
{
    const spelling_for_test scope(messages::spelling::letters);
    EXPECT_EQ(messages::count_too_small("\"0.1\"", "\"1\""),
              "błąd: liczba przedziałów: \"0.1\" jest za mała: środek pierwszego przedziału"
              " wypada za końcem \"1\", więc nie ma ani jednego prostokąta; podaj co"
              " najmniej 1");
    EXPECT_EQ(messages::name_of(messages::asked::lower_limit), "początek przedziału");
    EXPECT_EQ(messages::folded("Żółć π/2 ĄĘŁŃŚŹ"), "Zolc pi/2 AELNSZ");
}

}  // namespace
