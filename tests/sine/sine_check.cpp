// Reads arguments as hex floats, one a line, and prints |sin x| for each as a
// hex float: funkcja(x), or with --accurate the accurate path itself.  The
// long randomized comparison (sine_random_check.py) drives it.
#include "calkowanie/sine.hpp"
#include "sine_accurate.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace calkowanie;

int main(int argc, char** argv)
{
    const bool accurate = argc == 2 && std::strcmp(argv[1], "--accurate") == 0;
    if (argc > 2 || (argc == 2 && !accurate)) {
        std::fprintf(stderr, "uzycie: sine_check [--accurate] < argumenty\n");
        return 2;
    }
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char* end = nullptr;
        const double x = std::strtod(line, &end);
        if (end == line) {
            std::fprintf(stderr, "blad: to nie liczba: \"%s\"\n", line);
            return 1;
        }
        const double y = accurate ? sine_detail::abs_sine_accurate(x) : funkcja(x);
        if (std::printf("%a\n", y) < 0) {
            std::fprintf(stderr, "blad: nie mozna pisac wyniku\n");
            return 1;
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdin)) {
        std::fprintf(stderr, "blad: nie mozna pisac wyniku\n");
        return 1;
    }
    // A guess is a failure of the proof, even where the guess was right.
    if (const auto guesses = sine_detail::accurate_path_guesses(); guesses != 0) {
        std::fprintf(stderr, "blad: dokladna sciezka zgadywala %llu razy\n",
                     static_cast<unsigned long long>(guesses));
        return 1;
    }
    return 0;
}
