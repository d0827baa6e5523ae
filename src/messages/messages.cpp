#include "calkowanie/messages.hpp"

namespace calkowanie::messages {

namespace {

std::string error(const std::string& what)
{
    return "blad: " + what + ": ";
}

struct known_reason {
    std::errc code;
    const char* text;
};

constexpr known_reason known_reasons[] = {
    {std::errc::no_such_file_or_directory, "nie ma takiego katalogu"},
    {std::errc::is_a_directory, "to jest katalog"},
    {std::errc::not_a_directory, "czesc sciezki nie jest katalogiem"},
    {std::errc::permission_denied, "brak uprawnien"},
    {std::errc::operation_not_permitted, "brak uprawnien"},
    {std::errc::no_space_on_device, "brak miejsca na dysku"},
    {std::errc::read_only_file_system, "system plikow tylko do odczytu"},
    {std::errc::filename_too_long, "za dluga nazwa"},
    {std::errc::too_many_symbolic_link_levels, "za dlugi lancuch dowiazan symbolicznych"},
    {std::errc::no_such_device_or_address, "nikt nie czyta z tego potoku ani urzadzenia"},
    {std::errc::device_or_resource_busy, "plik jest zajety"},
    {std::errc::text_file_busy, "plik jest zajety"},
};

std::string reason(const std::error_code& error)
{
    for (const known_reason& known : known_reasons) {
        if (error == std::make_error_condition(known.code)) {
            return known.text;
        }
    }
    return "blad systemu " + std::to_string(error.value());
}

}  // namespace

std::string input_ended(const std::string& what)
{
    return error(what) + "brak odpowiedzi, wejscie sie skonczylo";
}

std::string input_unreadable(const std::string& what)
{
    return error(what) + "brak odpowiedzi, odczyt wejscia sie nie powiodl";
}

std::string not_a_number(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + " nie jest liczba";
}

std::string out_of_range(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + " jest poza zakresem liczb (najwieksza to okolo 1.8e308)";
}

std::string decimal_comma(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word +
           " ma przecinek dziesietny; uzyj kropki, np. 0.5 zamiast 0,5";
}

std::string too_long(const std::string& what, const std::string& quoted_word,
                     std::size_t longest)
{
    return error(what) + quoted_word + " jest za dlugie (ponad " + std::to_string(longest) +
           " znakow); podaj krotsza liczbe";
}

std::string divides_by_zero(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word + " dzieli przez zero";
}

std::string pi_multiple_undecided(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word +
           " wypada tak blisko polowy miedzy dwiema liczbami, ze nie da sie go"
           " zaokraglic; podaj mnoznik z mniejsza liczba cyfr";
}

std::string at_fault(const std::string& what, const std::string& quoted_word)
{
    return error(what) + quoted_word;
}

std::string spaced_number(const std::string& what, const std::string& quoted_typed,
                          const std::string& joined, const std::string& spaced)
{
    return error(what) + quoted_typed + " ma spacje w srodku; liczby pisz bez spacji: " +
           joined + ", nie " + spaced;
}

std::string words_after(const std::string& what, const std::string& quoted_last,
                        const std::string& quoted_left)
{
    return error(what) + "po " + quoted_last + " zostalo jeszcze " + quoted_left +
           "; na kazde pytanie podaj jedna liczbe, bez spacji w srodku (1000, nie 1 000)";
}

std::string limits_not_finite(const std::string& quoted_a, const std::string& quoted_b)
{
    return "blad: granice przedzialu " + quoted_a + " i " + quoted_b +
           " musza byc liczbami skonczonymi";
}

std::string limits_reversed(const std::string& quoted_a, const std::string& quoted_b,
                            const std::string& a, const std::string& b)
{
    return error("koniec przedzialu") + quoted_b + " jest mniejszy niz poczatek " + quoted_a +
           "; podaj mniejsza liczbe jako poczatek: od " + b + " do " + a;
}

std::string range_too_wide(const std::string& quoted_a, const std::string& quoted_b)
{
    return "blad: przedzial od " + quoted_a + " do " + quoted_b +
           " jest za szeroki: jego dlugosc przekracza najwieksza liczbe"
           " (okolo 1.8e308); podziel go na wezsze przedzialy i dodaj ich pola";
}

std::string count_not_finite(const std::string& quoted_n)
{
    return error("liczba przedzialow") + quoted_n + " nie jest liczba skonczona";
}

std::string count_not_positive(const std::string& quoted_n)
{
    return error("liczba przedzialow") + quoted_n +
           " nie jest dodatnia; podaj liczbe wieksza od zera, np. 100";
}

std::string count_too_small(const std::string& quoted_n, const std::string& quoted_b)
{
    return error("liczba przedzialow") + quoted_n +
           " jest za mala: srodek pierwszego przedzialu wypada za koncem " + quoted_b +
           ", wiec nie ma ani jednego prostokata; podaj co najmniej 1";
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
    return "blad: krok " + step +
           " = (koniec - poczatek) / liczba przedzialow ginie w zaokragleniu:"
           " punkt podzialu przestaje sie przesuwac, wiec wyniku nie ma;"
           " zmniejsz liczbe przedzialow albo przesun przedzial blizej zera";
}

std::string longer_than_a_day(const std::string& samples, const std::string& least_time,
                              unsigned threads, const std::string& instead)
{
    return "blad: " + samples + " probek to co najmniej " + least_time + " liczenia na " +
           std::to_string(threads) + (threads == 1 ? " watku" : " watkach") +
           ", ponad dobe; " + instead;
}

std::string instead_larger_tolerance()
{
    return "podaj wieksza tolerancje";
}

std::string instead_count_at_most(const std::string& count)
{
    return "podaj liczbe przedzialow najwyzej " + count;
}

std::string not_a_whole_number(const std::string& what, const std::string& quoted_word,
                               const std::string& least, const std::string& most)
{
    return error(what) + quoted_word + " nie jest liczba calkowita od " + least + " do " + most;
}

std::string option_needs_value(const std::string& option)
{
    return "blad: opcja " + option + " wymaga wartosci";
}

std::string option_ambiguous(const std::string& quoted_option)
{
    return "blad: opcja " + quoted_option + " jest niejednoznaczna";
}

std::string option_unknown(const std::string& quoted_option)
{
    return "blad: nieznana opcja " + quoted_option;
}

std::string option_takes_no_value(const std::string& quoted_option)
{
    return "blad: opcja " + quoted_option + " nie przyjmuje wartosci";
}

std::string option_letter_unknown(const std::string& quoted_letter,
                                  const std::string& quoted_word)
{
    return "blad: nieznany znak opcji " + quoted_letter + " w " + quoted_word;
}

std::string tolerance_underflows(const std::string& quoted_word)
{
    return error("tolerancja") + quoted_word +
           " jest za mala: w liczbach double staje sie zerem"
           " (najmniejsza to okolo 4.9e-324); podaj wieksza, np. 1e-6";
}

std::string tolerance_not_positive(const std::string& quoted_word)
{
    return error("tolerancja") + quoted_word + " musi byc wieksza od zera, np. 1e-6";
}

std::string argument_extra(const std::string& quoted_word)
{
    return "blad: nadmiarowy argument " + quoted_word;
}

std::string argument_missing(const std::string& what)
{
    return "blad: brak argumentu: " + what;
}

std::string digits_and_shortest()
{
    return "blad: opcje --digits i --shortest wykluczaja sie";
}

std::string help_pointer()
{
    return "; pomoc: calkowanie --help";
}

std::string json_and_digits()
{
    // JSON numbers carry 17 digits, so that they read back unchanged.
    return "blad: opcje --json i --digits wykluczaja sie";
}

std::string tolerance_out_of_reach(const std::string& tolerance, const std::string& least,
                                   const std::string& at_count, bool exact_sum)
{
    const std::string head = "blad: tolerancja " + tolerance + " jest nieosiagalna";
    if (least.empty()) {
        return head + " na tym przedziale";
    }
    const std::string where = least + " (przy okolo " + at_count + " przedzialach)";
    return exact_sum ? head + ": suma dokladna gwarantuje na tym przedziale najwyzej " + where
                     : head + ": zaokraglenia petli pozwalaja na tym przedziale zagwarantowac"
                              " najwyzej " + where + "; mniejszy blad daje --exact-sum";
}

std::string tolerance_missed(const std::string& error, const std::string& tolerance)
{
    return "blad: wynik rozni sie od pola dokladnego o " + error + ", wiecej niz tolerancja " +
           tolerance;
}

std::string exact_sum_too_long(const std::string& count, const std::string& steps)
{
    return "blad: suma dokladna dla " + count + " przedzialow wymaga na tym przedziale okolo " +
           steps + " krokow (punktow albo polobrotow), za dlugo; zmniejsz N albo zawez przedzial";
}

std::string threads_cut(unsigned asked, unsigned usable)
{
    return "uwaga: liczba watkow " + std::to_string(asked) + " zmniejszona do " +
           std::to_string(usable) + ": tyle procesorow moze uzywac ten proces";
}

std::string run_interrupted()
{
    return "liczenie przerwane (ctrl+c)";
}

std::string result_not_written()
{
    return "blad: nie udalo sie zapisac wyniku na standardowe wyjscie";
}

std::string file_not_written(const std::string& quoted_file, const std::error_code& error)
{
    return "blad: nie mozna zapisac pliku " + quoted_file + ": " + reason(error);
}

std::string sine_undecided(const std::string& argument)
{
    return "blad: nie udalo sie rozstrzygnac zaokraglenia |sin x| dla x = " + argument;
}

}  // namespace calkowanie::messages
