#include "help_text.hpp"

#include "version.hpp"

namespace calkowanie {

const char* const help_text =
    "uzycie: calkowanie                    pyta o granice i liczbe przedzialow\n"
    "        calkowanie [OPCJE] A B N      pole pod |sin x| od A do B, N przedzialow\n"
    "        calkowanie [OPCJE] --tolerance T A B\n"
    "\n"
    "liczy metoda prostokatow (wysokosc w srodku kazdego przedzialu) pole pod\n"
    "krzywa y = |sin x|, x w radianach, i wypisuje przyblizenie; bez pytan i bez\n"
    "czekania na klawisz.  np. calkowanie 0 1 4\n"
    "\n"
    "opcje:\n"
    "  -d, --digits D     dokladnie D cyfr znaczacych liczb, od 1 do 17 (bez\n"
    "                     tej opcji 6, a przy --error i --table tyle, by\n"
    "                     przyblizenie i pole dokladne sie roznily)\n"
    "                     np. calkowanie --digits 15 0 1 1000\n"
    "  -s, --shortest     najkrotszy zapis, ktory czytany z powrotem daje\n"
    "                     ta sama liczbe;  np. calkowanie --shortest 0 1 1000\n"
    "  -e, --error        pole dokladne, blad bezwzgledny i wzgledny, a w nim\n"
    "                     blad metody (z ograniczeniem) i blad zaokraglen petli\n"
    "                     np. calkowanie --error 0 pi 1000\n"
    "  -t, --table        wiersz dla 1, 10, 100, ... przedzialow az do N (i dla N):\n"
    "                     przyblizenie, blad, blad metody, zaokraglenia i iloraz\n"
    "                     kolejnych bledow metody;  np. calkowanie --table 0 3 1e6\n"
    "  -T, --tolerance T  najmniejsza liczba przedzialow, dla ktorej ograniczenie\n"
    "                     calego bledu (metody i zaokraglen petli) nie przekracza\n"
    "                     T, i wynik dla niej: zawsze w granicach T od pola\n"
    "                     dokladnego; T nieosiagalne odrzuca od razu (status 1)\n"
    "                     np. calkowanie --tolerance 1e-8 0 pi\n"
    "  -x, --exact-sum    suma metody prostokatow bez zaokraglen (krok (B-A)/N\n"
    "                     i punkty A+(k+1/2)h dokladnie), zaokraglona raz do\n"
    "                     liczby double, zamiast petli; tez z --tolerance\n"
    "                     np. calkowanie --exact-sum 0 pi 1e12\n"
    "  -j, --threads K    liczba watkow (domyslnie i najwyzej: procesory dostepne\n"
    "                     programowi);  np. calkowanie --threads 1 0 1000 1e8\n"
    "      --json         to samo jako obiekt JSON (klucze po angielsku, 17 cyfr,\n"
    "                     wiec nie laczy sie z --digits);\n"
    "                     z --table tablica wierszy\n"
    "                     np. calkowanie --json --error 0 1 1000\n"
    "      --plot PLIK    obraz SVG: przy jednym przebiegu prostokaty pod krzywa,\n"
    "                     z --table bledy wzgledem liczby przedzialow (osie log-log)\n"
    "                     np. calkowanie --plot prostokaty.svg 0 6.3 12\n"
    "                     plik zastepowany w calosci albo wcale; dowiazanie\n"
    "                     symboliczne: zapis do pliku, na ktory wskazuje;\n"
    "                     urzadzenie albo potok (/dev/null): zapis wprost\n"
    "  -h, --help         ta pomoc;  np. calkowanie --help\n"
    "  -V, --version      wersja programu;  np. calkowanie --version\n"
    "\n"
    "liczby z kropka dziesietna (0.5, nie 0,5), moga miec wykladnik (1e6); liczba\n"
    "przedzialow tez moze byc ulamkowa.  wielokrotnosci pi: pi, 2pi, pi/2, 3pi/4,\n"
    "-3*pi/4, 0.5pi (najblizsza im liczba double).  ujemne granice wprost:\n"
    "calkowanie -1 1 100;  po \"--\" kazde slowo jest liczba, nie opcja:\n"
    "calkowanie -- -3 -1 10\n"
    "\n"
    "praca dluzsza niz doba jest odrzucana od razu, z liczba przedzialow, ktora\n"
    "sie zmiesci\n"
    "\n"
    "status: 0 wynik, 1 brak wyniku, 2 bledne uzycie\n";

const char* version_text()
{
    return "calkowanie " CALKOWANIE_VERSION "\n";
}

}  // namespace calkowanie
