// Prints the fast path's estimate for many arguments, for
// sine_fast_path_check.py to hold against mpmath:
//     sine_fast_path_dump COUNT SEED [dekker|fused] [lean]
// One line per argument: x, hi, lo, err, funkcja(x), all as hex floats.  The
// estimate is the one with Dekker's products unless told; asked for fused
// products on a processor without FMA, it ends with status 77 (skipped).
// With lean, the block's shorter estimate instead of funkcja's.  With
// short, the units' count's estimates for 0 < x < 2^20 and a turn theta
// drawn from 2^-40 to 1/2: one line of x, theta, then the estimates of
// |sin(x + k theta)| for each turn k and of |cos x| (short_sine_turns).
#include "calkowanie/sine.hpp"
#include "sine_internal.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>

using namespace calkowanie;

namespace {

// The arguments the fast path finds hardest, and plain ones: near multiples
// of pi (where |sin x| is small), near the edges between table rows (where
// t is largest), spread over every binade of the fast domain (from
// 2^lowest_binade), and the integration range [0, 1000].
double argument(std::mt19937_64& random, unsigned kind, double lowest_binade)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double sign = unit(random) < 0.5 ? -1.0 : 1.0;
    switch (kind % 4) {
    case 0: {
        const double k = std::floor(unit(random) * 333000.0) + 1.0;
        double x = k * std::numbers::pi;
        for (int ulps = static_cast<int>(unit(random) * 9.0) - 4; ulps != 0; ulps += ulps > 0 ? -1 : 1) {
            x = std::nextafter(x, ulps > 0 ? INFINITY : 0.0);
        }
        return sign * x;
    }
    case 1: {
        const double j = std::floor(unit(random) * 4.0e6);
        return sign * (j + 0.5 + (unit(random) - 0.5) * 1e-6) * (std::numbers::pi / 512.0);
    }
    case 2:
        return sign * std::exp2(lowest_binade + (20.0 - lowest_binade) * unit(random));
    default:
        return 1000.0 * unit(random);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    using sine_detail::scalar_products;
    const bool lean = argc == 5 && std::strcmp(argv[4], "lean") == 0;
    const bool short_estimate = argc == 5 && std::strcmp(argv[4], "short") == 0;
    const bool fused = argc >= 4 && std::strcmp(argv[3], "fused") == 0;
    if (!(argc == 3 || ((argc == 4 || lean || short_estimate) &&
                         (fused || std::strcmp(argv[3], "dekker") == 0)))) {
        std::fprintf(stderr, "usage: sine_fast_path_dump COUNT SEED [dekker|fused] [lean|short]\n");
        return 2;
    }
    const scalar_products products = fused ? scalar_products::fused : scalar_products::dekker;
    if (!sine_detail::scalar_products_available(products)) {
        std::fprintf(stderr, "sine_fast_path_dump: this processor has no FMA\n");
        return 77;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937_64 random(std::strtoull(argv[2], nullptr, 10));
    for (long i = 0; i < count; ++i) {
        // The block's estimate takes the tiny arguments too.
        const double x = argument(random, static_cast<unsigned>(i), lean ? -60.0 : -26.0);
        if (short_estimate) {
            const double ax = std::fabs(x);
            const double theta =
                std::exp2(-40.0 + 39.0 * std::uniform_real_distribution<double>(0.0, 1.0)(random));
            if (!(ax > 0.0 && ax < 0x1p20)) {
                continue;
            }
            double out[sine_detail::short_turn_count + 1];
            sine_detail::short_sine_turns(ax, theta, out, products);
            if (std::printf("%a %a", ax, theta) < 0) {
                return 1;
            }
            for (double v : out) {
                if (std::printf(" %a", v) < 0) {
                    return 1;
                }
            }
            if (std::printf("\n") < 0) {
                return 1;
            }
            continue;
        }
        const sine_detail::fast_path_estimate e = lean
                                                      ? sine_detail::abs_sine_lean_path(x, products)
                                                      : sine_detail::abs_sine_fast_path(x, products);
        if (!e.in_fast_domain) {
            continue;
        }
        if (std::printf("%a %a %a %a %a\n", x, e.hi, e.lo, e.err, funkcja(x)) < 0) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
