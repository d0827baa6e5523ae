// Reads arguments as hex floats, one a line, and prints |sin x| for each as a
// hex float: funkcja(x); with --accurate the accurate path itself; with
// --products P (dekker, fused) funkcja with its products taken that way; with
// --width W (sse2, avx2, avx2_fma, avx512) abs_sine_block on that vector
// width, all the arguments as one block.  The long randomized comparison
// (sine_random_check.py) drives it.  A width the processor lacks (or fused
// products) ends it with status 77, which CTest counts as skipped.
#include "calkowanie/sine.hpp"
#include "sine_accurate.hpp"
#include "sine_internal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace calkowanie;

namespace {

std::optional<sine_detail::vector_width> width_named(const char* name)
{
    using sine_detail::vector_width;
    constexpr struct {
        const char* name;
        vector_width width;
    } widths[] = {{"sse2", vector_width::sse2},
                  {"avx2", vector_width::avx2},
                  {"avx2_fma", vector_width::avx2_fma},
                  {"avx512", vector_width::avx512}};
    for (const auto& w : widths) {
        if (std::strcmp(name, w.name) == 0) {
            return w.width;
        }
    }
    return std::nullopt;
}

std::optional<sine_detail::scalar_products> products_named(const char* name)
{
    using sine_detail::scalar_products;
    if (std::strcmp(name, "dekker") == 0) {
        return scalar_products::dekker;
    }
    if (std::strcmp(name, "fused") == 0) {
        return scalar_products::fused;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool accurate = argc == 2 && std::strcmp(argv[1], "--accurate") == 0;
    std::optional<sine_detail::vector_width> width;
    std::optional<sine_detail::scalar_products> products;
    if (argc == 3 && std::strcmp(argv[1], "--width") == 0) {
        width = width_named(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--products") == 0) {
        products = products_named(argv[2]);
    }
    if (!(argc == 1 || accurate || width || products)) {
        std::fprintf(stderr, "uzycie: sine_check [--accurate | --products dekker|fused"
                             " | --width sse2|avx2|avx2_fma|avx512] < argumenty\n");
        return 2;
    }
    if ((width && !sine_detail::vector_width_available(*width)) ||
        (products && !sine_detail::scalar_products_available(*products))) {
        std::fprintf(stderr, "procesor nie ma \"%s\"\n", argv[2]);
        return 77;
    }
    std::vector<double> xs;
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char* end = nullptr;
        const double x = std::strtod(line, &end);
        if (end == line) {
            std::fprintf(stderr, "blad: to nie liczba: \"%s\"\n", line);
            return 1;
        }
        xs.push_back(x);
    }
    std::vector<double> ys(xs.size());
    try {
        if (width) {
            sine_detail::abs_sine_block_on(*width, xs.data(), ys.data(), xs.size());
        } else {
            for (std::size_t i = 0; i < xs.size(); ++i) {
                ys[i] = accurate   ? sine_detail::abs_sine_accurate(xs[i])
                        : products ? sine_detail::funkcja_with(*products, xs[i])
                                   : funkcja(xs[i]);
            }
        }
    } catch (const sine_undecided& undecided) {
        // A failure of the proof: no result is printed for any argument.
        std::fprintf(stderr, "%s\n", undecided.what());
        return 1;
    }
    for (double y : ys) {
        if (std::printf("%a\n", y) < 0) {
            std::fprintf(stderr, "blad: nie mozna pisac wyniku\n");
            return 1;
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdin)) {
        std::fprintf(stderr, "blad: nie mozna pisac wyniku\n");
        return 1;
    }
    return 0;
}
