#include "calkowanie/messages.hpp"

#include <algorithm>
#include <iterator>

namespace calkowanie::messages {

namespace {

spelling chosen_spelling = spelling::console;

struct folded_letter {
    std::string_view letter;
    std::string_view ascii;
};

// The letters the texts are written with, and their console forms.
constexpr folded_letter folds[] = {
    {"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"}, {"ń", "n"}, {"ó", "o"}, {"ś", "s"},
    {"ź", "z"}, {"ż", "z"}, {"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"}, {"Ł", "L"}, {"Ń", "N"},
    {"Ó", "O"}, {"Ś", "S"}, {"Ź", "Z"}, {"Ż", "Z"}, {"π", "pi"},
};

std::string error(const std::string& what)
{
    return spelled("błąd: ") + what + ": ";
}

struct known_reason {
    std::errc code;
    const char* text;
};

constexpr known_reason known_reasons[] = {
    {std::errc::no_such_file_or_directory, "nie ma takiego katalogu"},
    {std::errc::is_a_directory, "to jest katalog"},
    {std::errc::not_a_directory, "część ścieżki nie jest katalogiem"},
    {std::errc::permission_denied, "brak uprawnień"},
    {std::errc::operation_not_permitted, "brak uprawnień"},
    {std::errc::no_space_on_device, "brak miejsca na dysku"},
    {std::errc::read_only_file_system, "system plików tylko do odczytu"},
    {std::errc::filename_too_long, "za długa nazwa"},
    {std::errc::invalid_argument, "niedozwolona nazwa"},
    {std::errc::too_many_symbolic_link_levels, "za długi łańcuch dowiązań symbolicznych"},
    {std::errc::no_such_device_or_address, "nikt nie czyta z tego potoku ani urządzenia"},
    {std::errc::device_or_resource_busy, "plik jest zajęty"},
    {std::errc::text_file_busy, "plik jest zajęty"},
};

std::string reason(const std::error_code& error)
{
    for (const known_reason& known : known_reasons) {
        if (error == std::make_error_condition(known.code)) {
            return spelled(known.text);
        }
    }
    return spelled("błąd systemu ") + std::to_string(error.value());
}

}  // namespace

void set_spelling(spelling chosen)
{
    chosen_spelling = chosen;
}

spelling current_spelling()
{
    return chosen_spelling;
}

std::string folded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto fold = std::find_if(std::begin(folds), std::end(folds), [&](const auto& f) {
            return text.substr(at, f.letter.size()) == f.letter;
        });
        if (fold == std::end(folds)) {
            out += text[at++];
        } else {
            out += fold->ascii;
            at += fold->letter.size();
        }
    }
    return out;
}

std::string spelled(std::string_view text)
{
    return chosen_spelling == spelling::letters ? std::string(text) : folded(text);
}

std::string name_of(asked answer)
{
    switch (answer) {
    case asked::lower_limit:
        return spelled("początek przedziału");
    case asked::upper_limit:
        return spelled("koniec przedziału");
    case asked::count:
        break;
    }
    return spelled("liczba przedziałów");
}

std::string input_ended(const std::string& what)
{
    return error(what) + spelled("brak odpowiedzi, wejście się skończyło");
}

std::string input_unreadable(const std::string& what)
{
    return error(what) + spelled("brak odpowiedzi, odczyt wejścia się nie powiódł");
}

std::string not_a_number(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + spelled(" nie jest liczbą");
}

std::string out_of_range(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + spelled(" jest poza zakresem liczb (największa to około 1.8e308)");
}

std::string decimal_comma(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word +
           spelled(" ma przecinek dziesiętny; użyj kropki, np. 0.5 zamiast 0,5");
}

std::string too_long(const std::string& what, const std::string& quoted_word,
                     std::size_t longest)
{
    return error(what) + quoted_word + spelled(" jest za długie (ponad ") +
           std::to_string(longest) + spelled(" znaków); podaj krótszą liczbę");
}

std::string divides_by_zero(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + spelled(" dzieli przez zero");
}

std::string pi_multiple_undecided(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word +
           spelled(" wypada tak blisko połowy między dwiema liczbami, że nie da się go"
                   " zaokrąglić; podaj mnożnik z mniejszą liczbą cyfr");
}

std::string at_fault(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word;
}

std::string spaced_number(const std::string& what, const std::string& quoted_typed,
                          const std::string& joined, const std::string& spaced)
{
    return error(what) + quoted_typed + spelled(" ma spacje w środku; liczby pisz bez spacji: ") +
           joined + ", nie " + spaced;
}

std::string words_after(const std::string& what, const std::string& quoted_last,
                        const std::string& quoted_left)
{
    return error(what) + "po " + quoted_last + spelled(" zostało jeszcze ") + quoted_left +
           spelled("; na każde pytanie podaj jedną liczbę, bez spacji w środku (1000, nie 1 000)");
}

std::string limits_not_finite(const std::string& quoted_a, const std::string& quoted_b)
{
    return spelled("błąd: granice przedziału ") + quoted_a + " i " + quoted_b +
           spelled(" muszą być liczbami skończonymi");
}

std::string limits_reversed(const std::string& quoted_a, const std::string& quoted_b,
                            const std::string& a, const std::string& b)
{
    return error(name_of(asked::upper_limit)) + quoted_b + spelled(" jest mniejszy niż początek ") +
           quoted_a + spelled("; podaj mniejszą liczbę jako początek: od ") + b + " do " + a;
}

std::string range_too_wide(const std::string& quoted_a, const std::string& quoted_b)
{
    return spelled("błąd: przedział od ") + quoted_a + " do " + quoted_b +
           spelled(" jest za szeroki: jego długość przekracza największą liczbę"
                   " (około 1.8e308); podziel go na węższe przedziały i dodaj ich pola");
}

std::string count_not_finite(const std::string& quoted_n)
{
    return error(name_of(asked::count)) + quoted_n + spelled(" nie jest liczbą skończoną");
}

std::string count_not_positive(const std::string& quoted_n)
{
    return error(name_of(asked::count)) + quoted_n +
           spelled(" nie jest dodatnia; podaj liczbę większą od zera, np. 100");
}

std::string count_too_small(const std::string& quoted_n, const std::string& quoted_b)
{
    return error(name_of(asked::count)) + quoted_n +
           spelled(" jest za mała: środek pierwszego przedziału wypada za końcem ") + quoted_b +
           spelled(", więc nie ma ani jednego prostokąta; podaj co najmniej 1");
}

std::string loop_without_sample(const std::string& quoted_n, const std::string& quoted_b)
{
    return error("liczba przedzialow") + quoted_n +
           ": srodek pierwszego przedzialu lezy przed koncem " + quoted_b +
           ", ale w liczbach double poczatek + krok/2 zaokragla sie do konca albo za niego,"
           " wiec petla nie bierze ani jednej probki; sume reguly z tym jednym srodkiem"
           " policzy calkowanie --exact-sum";
}

std::string step_stalls(const std::string& step)
{
    return spelled("błąd: krok ") + step +
           spelled(" = (koniec - początek) / liczba przedziałów ginie w zaokrągleniu:"
                   " punkt podziału przestaje się przesuwać, więc wyniku nie ma;"
                   " zmniejsz liczbę przedziałów albo przesuń przedział bliżej zera");
}

std::string longer_than_a_day(const std::string& samples, const std::string& least_time,
                              unsigned threads, const std::string& instead)
{
    return spelled("błąd: ") + samples + spelled(" próbek to co najmniej ") + least_time +
           " liczenia na " + std::to_string(threads) +
           spelled(threads == 1 ? " wątku" : " wątkach") + spelled(", ponad dobę; ") + instead;
}

std::string instead_larger_tolerance()
{
    return spelled("podaj większą tolerancję");
}

std::string instead_count_at_most(const std::string& count)
{
    return spelled("podaj liczbę przedziałów najwyżej ") + count;
}

std::string not_a_whole_number(const std::string& what, const std::string& quoted_word,
                               const std::string& least, const std::string& most)
{
    return error(what) + quoted_word + spelled(" nie jest liczbą całkowitą od ") + least + " do " +
           most;
}

std::string option_needs_value(const std::string& option)
{
    return spelled("błąd: opcja ") + option + spelled(" wymaga wartości");
}

std::string option_ambiguous(const std::string& quoted_option)
{
    return spelled("błąd: opcja ") + quoted_option + " jest niejednoznaczna";
}

std::string option_unknown(const std::string& quoted_option)
{
    return spelled("błąd: nieznana opcja ") + quoted_option;
}

std::string option_takes_no_value(const std::string& quoted_option)
{
    return spelled("błąd: opcja ") + quoted_option + spelled(" nie przyjmuje wartości");
}

std::string option_letter_unknown(const std::string& quoted_letter,
                                  const std::string& quoted_word)
{
    return spelled("błąd: nieznany znak opcji ") + quoted_letter + " w " + quoted_word;
}

std::string tolerance_underflows(const std::string& quoted_word)
{
    return error(spelled("tolerancja")) + quoted_word +
           spelled(" jest za mała: w liczbach double staje się zerem"
                   " (najmniejsza to około 4.9e-324); podaj większą, np. 1e-6");
}

std::string tolerance_not_positive(const std::string& quoted_word)
{
    return error(spelled("tolerancja")) + quoted_word +
           spelled(" musi być większa od zera, np. 1e-6");
}

std::string argument_extra(const std::string& quoted_word)
{
    return spelled("błąd: nadmiarowy argument ") + quoted_word;
}

std::string argument_missing(const std::string& what)
{
    return spelled("błąd: brak argumentu: ") + what;
}

std::string digits_and_shortest()
{
    return spelled("błąd: opcje --digits i --shortest wykluczają się");
}

std::string help_pointer()
{
    return "; pomoc: calkowanie --help";
}

std::string json_and_digits()
{
    // JSON numbers carry 17 digits, so that they read back unchanged.
    return spelled("błąd: opcje --json i --digits wykluczają się");
}

std::string tolerance_out_of_reach(const std::string& tolerance, const std::string& least,
                                   const std::string& at_count, bool exact_sum)
{
    const std::string head =
        spelled("błąd: tolerancja ") + tolerance + spelled(" jest nieosiągalna");
    if (least.empty()) {
        return head + spelled(" na tym przedziale");
    }
    const std::string where =
        least + spelled(" (przy około ") + at_count + spelled(" przedziałach)");
    return exact_sum
               ? head + spelled(": suma dokładna gwarantuje na tym przedziale najwyżej ") + where
               : head +
                     spelled(": zaokrąglenia pętli pozwalają na tym przedziale zagwarantować"
                             " najwyżej ") +
                     where + spelled("; mniejszy błąd daje --exact-sum");
}

std::string tolerance_missed(const std::string& error, const std::string& tolerance)
{
    return spelled("błąd: wynik różni się od pola dokładnego o ") + error +
           spelled(", więcej niż tolerancja ") + tolerance;
}

std::string exact_sum_too_long(const std::string& count, const std::string& steps)
{
    return spelled("błąd: suma dokładna dla ") + count +
           spelled(" przedziałów wymaga na tym przedziale około ") + steps +
           spelled(" kroków (punktów albo półobrotów), za długo; zmniejsz N albo zawęź przedział");
}

std::string steps_of_one_loop()
{
    return spelled("błąd: opcja --steps pokazuje pętlę jednego przebiegu: nie łączy się z "
                   "--table ani z --exact-sum");
}

std::string steps_too_long(const std::string& samples, const std::string& most)
{
    return spelled("błąd: pętla ma ") + samples +
           spelled(" próbek, za dużo, by ją przejść krok po kroku (najwyżej ") + most +
           spelled("); zmniejsz N");
}

std::string exact_sum_count_too_large(const std::string& quoted_n, const std::string& most,
                                      const std::string& least_step)
{
    return error(name_of(asked::count)) + quoted_n +
           spelled(": suma dokładna liczy najwyżej 2^100 (około 1.3e30) przedziałów,"
                   " a ponad ") +
           most +
           spelled(" (2^53) na przedziale w [-1, 1] tylko przy kroku (koniec - początek) /"
                   " liczba przedziałów od ") +
           least_step + spelled("; zmniejsz N");
}

std::string threads_cut(unsigned asked, unsigned usable)
{
    return spelled("uwaga: liczba wątków ") + std::to_string(asked) + " zmniejszona do " +
           std::to_string(usable) + spelled(": tyle procesorów może używać ten proces");
}

std::string run_interrupted()
{
    return "liczenie przerwane (ctrl+c)";
}

std::string result_not_written()
{
    return spelled("błąd: nie udało się zapisać wyniku na standardowe wyjście");
}

std::string file_not_written(const std::string& quoted_file, const std::error_code& error)
{
    return spelled("błąd: nie można zapisać pliku ") + quoted_file + ": " + reason(error);
}

std::string file_write_protected(const std::string& quoted_file)
{
    return spelled("błąd: nie można zapisać pliku ") + quoted_file +
           spelled(": plik jest tylko do odczytu");
}

std::string file_not_made_in(const std::string& quoted_file, const std::string& quoted_folder,
                             const std::error_code& error)
{
    // "No such file" from a folder that is there says only that it takes no
    // new files (as /proc).
    const std::string why =
        error == std::errc::no_such_file_or_directory ? "" : ": " + reason(error);
    return spelled("błąd: nie można zapisać pliku ") + quoted_file + spelled(": w katalogu ") +
           quoted_folder + spelled(" nie można utworzyć nowego pliku") + why;
}

std::string sine_undecided(const std::string& argument)
{
    return "blad: nie udalo sie rozstrzygnac zaokraglenia |sin x| dla x = " + argument;
}

}  // namespace calkowanie::messages
