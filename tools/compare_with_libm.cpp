// Counts the arguments where funkcja differs from the C library's |sin x|,
// and writes each of them to a file for check_differences.py to judge.
//
// Usage: compare_with_libm [COUNT [FILE]]
// draws COUNT arguments (default 10^8) from each of two sets and writes the
// differences to FILE (default roznice.txt), one a line:
//     SET X FUNKCJA LIBM
// with the three doubles in hexadecimal (%a), so that nothing is lost.
#include "calkowanie/sine.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace calkowanie;

namespace {

// A fixed seed: a rerun after a change to funkcja draws the same arguments.
constexpr std::uint64_t seed = 20261215;

// 53 random bits scaled to [0, 1), then to [0, 1000]: where the program's
// users integrate.
double uniform_to_1000(std::mt19937_64& bits)
{
    return static_cast<double>(bits() >> 11) * 0x1p-53 * 1000.0;
}

// Random sign and significand, exponent field uniform over the finite
// doubles: every binade from the subnormals to 2^1023 equally often.
double across_binades(std::mt19937_64& bits)
{
    const std::uint64_t sign_and_significand = bits() & 0x800f'ffff'ffff'ffffULL;
    const std::uint64_t exponent = bits() % 0x7ff;
    return std::bit_cast<double>(sign_and_significand | exponent << 52);
}

struct argument_set {
    const char* name;
    double (*draw)(std::mt19937_64&);
};

constexpr argument_set sets[] = {
    {"od_0_do_1000", uniform_to_1000},
    {"wszystkie_binady", across_binades},
};

bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// The differences of one set go to `out`; returns how many there were.
std::uint64_t compare_set(const argument_set& set, std::uint64_t count, std::FILE* out)
{
    std::mt19937_64 bits(seed);
    std::uint64_t differences = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const double x = set.draw(bits);
        const double ours = funkcja(x);
        const double libm = std::fabs(std::sin(x));
        if (!same_bits(ours, libm)) {
            ++differences;
            std::fprintf(out, "%s %a %a %a\n", set.name, x, ours, libm);
        }
    }
    return differences;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::fprintf(stderr, "uzycie: compare_with_libm [LICZBA [PLIK]]\n");
        return 2;
    }
    std::uint64_t count = 100'000'000;
    if (argc > 1) {
        char* end = nullptr;
        errno = 0;
        count = std::strtoull(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || errno != 0) {
            std::fprintf(stderr, "blad: \"%s\" nie jest liczba argumentow\n", argv[1]);
            return 2;
        }
    }
    const char* path = argc > 2 ? argv[2] : "roznice.txt";
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "blad: nie mozna pisac do \"%s\": %s\n", path, std::strerror(errno));
        return 1;
    }
    for (const auto& set : sets) {
        const std::uint64_t differences = compare_set(set, count, out);
        std::printf("%s: %llu argumentow, %llu roznic\n", set.name,
                    static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(differences));
    }
    if (std::ferror(out) || std::fclose(out) != 0) {
        std::fprintf(stderr, "blad: zapis do \"%s\" sie nie udal\n", path);
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
