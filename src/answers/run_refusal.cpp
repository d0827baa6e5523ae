#include "calkowanie/run_refusal.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace calkowanie {

namespace {

// The shortest text that reads back as the same double.
std::string number_text(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string quoted(double value)
{
    return '"' + number_text(value) + '"';
}

}  // namespace

std::optional<std::string> refuse_range(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return "blad: granice przedzialu " + quoted(a) + " i " + quoted(b) +
               " musza byc liczbami skonczonymi";
    }
    if (b < a) {
        return "blad: koniec przedzialu: " + quoted(b) + " jest mniejszy niz poczatek " +
               quoted(a) + "; podaj mniejsza liczbe jako poczatek: od " + number_text(b) +
               " do " + number_text(a);
    }
    if (std::isinf(b - a)) {
        return "blad: przedzial od " + quoted(a) + " do " + quoted(b) +
               " jest za szeroki: jego dlugosc przekracza najwieksza liczbe"
               " (okolo 1.8e308); podziel go na wezsze przedzialy i dodaj ich pola";
    }
    return std::nullopt;
}

std::optional<std::string> refuse_run(double a, double b, double n)
{
    if (auto refusal = refuse_range(a, b)) {
        return refusal;
    }
    if (!std::isfinite(n)) {
        return "blad: liczba przedzialow: " + quoted(n) + " nie jest liczba skonczona";
    }
    if (!(n > 0.0)) {
        return "blad: liczba przedzialow: " + quoted(n) +
               " nie jest dodatnia; podaj liczbe wieksza od zera, np. 100";
    }
    if (a == b) {
        return std::nullopt;
    }
    // The same arithmetic as the sum's first step, so that the verdict is the
    // sum's own: no midpoint below b means no rectangle at all.
    const double h = (b - a) / n;
    if (h == 0.0) {
        return stalled_step_message(a, b, n);
    }
    if (!(b > a + h / 2.0)) {
        return "blad: liczba przedzialow: " + quoted(n) +
               " jest za mala: srodek pierwszego przedzialu wypada za koncem " +
               quoted(b) + ", wiec nie ma ani jednego prostokata; podaj co najmniej 1";
    }
    return std::nullopt;
}

std::string stalled_step_message(double a, double b, double n)
{
    std::ostringstream message;
    message << "blad: krok " << (b - a) / n
            << " = (koniec - poczatek) / liczba przedzialow ginie w zaokragleniu:"
               " punkt podzialu przestaje sie przesuwac, wiec wyniku nie ma;"
               " zmniejsz liczbe przedzialow albo przesun przedzial blizej zera";
    return message.str();
}

}  // namespace calkowanie
