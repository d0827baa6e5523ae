// Each message against its text as the program wrote it before the texts
// were gathered here (the README's table and the fixtures hold most of them
// too; these are the ones no fixture reaches, and the shared parts).
#include "calkowanie/messages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>

namespace messages = calkowanie::messages;

namespace {

struct message_case {
    std::string got;
    std::string expected;
};

TEST(Messages, HaveTheirTexts)
{
    const message_case cases[] = {
        {messages::limits_not_finite("\"inf\"", "\"1\""),
         "blad: granice przedzialu \"inf\" i \"1\" musza byc liczbami skonczonymi"},
        {messages::count_not_finite("\"inf\""),
         "blad: liczba przedzialow: \"inf\" nie jest liczba skonczona"},
        {messages::pi_multiple_undecided("poczatek przedzialu", "\"3pi\""),
         "blad: poczatek przedzialu: \"3pi\" wypada tak blisko polowy miedzy dwiema liczbami,"
         " ze nie da sie go zaokraglic; podaj mnoznik z mniejsza liczba cyfr"},
        {messages::option_ambiguous("\"--t\""), "blad: opcja \"--t\" jest niejednoznaczna"},
        {messages::limits_reversed("\"1\"", "\"0\"", "1", "0"),
         "blad: koniec przedzialu: \"0\" jest mniejszy niz poczatek \"1\"; podaj mniejsza"
         " liczbe jako poczatek: od 0 do 1"},
        {messages::too_long("koniec przedzialu", "\"1111...\"", 4096),
         "blad: koniec przedzialu: \"1111...\" jest za dlugie (ponad 4096 znakow);"
         " podaj krotsza liczbe"},
        {messages::longer_than_a_day("1e+14", "2 dni", 1,
                                     messages::instead_count_at_most("40000000000000")),
         "blad: 1e+14 probek to co najmniej 2 dni liczenia na 1 watku, ponad dobe; podaj"
         " liczbe przedzialow najwyzej 40000000000000"},
        {messages::longer_than_a_day("1e+15", "2 dni", 2, messages::instead_larger_tolerance()),
         "blad: 1e+15 probek to co najmniej 2 dni liczenia na 2 watkach, ponad dobe; podaj"
         " wieksza tolerancje"},
        {messages::threads_cut(4096, 2),
         "uwaga: liczba watkow 4096 zmniejszona do 2: tyle procesorow moze uzywac ten proces"},
        {messages::run_interrupted(), "liczenie przerwane (ctrl+c)"},
        {messages::result_not_written(), "blad: nie udalo sie zapisac wyniku na standardowe wyjscie"},
        {messages::file_not_written("\"x/y.svg\"",
                                    std::make_error_code(std::errc::no_such_file_or_directory)),
         "blad: nie mozna zapisac pliku \"x/y.svg\": nie ma takiego katalogu"},
        {messages::file_not_written("\"y.svg\"", std::make_error_code(std::errc::bad_message)),
         "blad: nie mozna zapisac pliku \"y.svg\": blad systemu " +
             std::to_string(static_cast<int>(std::errc::bad_message))},
    };
    for (const message_case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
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
