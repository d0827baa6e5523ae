// The midpoint loop step by step, for a student to check by hand:
//
//     h = (b - a) / n;  s = 0;  x = a + h / 2;
//     while (b > x) { s += funkcja(x) * h;  x += h; }
//
// Each row is one pass, k = 0, 1, ...: the point x_k as the loop holds it,
// f = funkcja(x_k) = |sin x_k| correctly rounded, the term f * h rounded,
// and the running sum after adding it, each the loop's own double.  The loop
// is walked here with the same operations in the same order, so the last
// sum is calkowanie(a, b, n), bit for bit, on every platform.
//
// A long run keeps only its first and last rows, and says how many it left
// out between them; it is walked all the same (every running sum depends on
// every term before it), so the walk costs a sine a sample, and runs beyond
// most_walked_samples are not walked at all.
#pragma once

#include <cstdint>
#include <vector>

namespace calkowanie {

struct loop_step {
    std::uint64_t k = 0;
    double x = 0.0;
    double f = 0.0;
    double term = 0.0;
    double sum = 0.0;
};

struct loop_steps {
    // h = (b - a) / n and x_0 = a + h / 2, as the loop rounds them.
    double step = 0.0;
    double first_point = 0.0;
    std::uint64_t samples = 0;
    // The first rows, then (after left_out rows not kept) the last ones.
    std::vector<loop_step> first_rows;
    std::uint64_t left_out = 0;
    std::vector<loop_step> last_rows;
    // The last running sum: the estimate (0 for a run with no sample).
    double sum = 0.0;
};

// Samples beyond which walk_loop refuses to walk: about a second of sines.
inline constexpr std::uint64_t most_walked_samples = 50'000'000;

enum class walk_refusal { none, stalls, too_long };

// The steps of the run, keeping `rows_each_end` rows at each end (all of
// them when the run has at most twice that many).  A run that stalls (its
// point stops moving, calkowanie gives NaN) or has more than
// most_walked_samples samples is not walked: `refusal` says which.
loop_steps walk_loop(double a, double b, double n, std::uint64_t rows_each_end,
                     walk_refusal& refusal);

}  // namespace calkowanie
