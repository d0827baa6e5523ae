// The loop that defines calkowanie (calkowanie.hpp), run as it reads, one
// sample at a time: the oracle the sums' tests and the benchmark hold the
// integrator to, bit for bit.  The integrator takes the same points and
// adds the same terms in the same order, but plans the points a stretch at
// a time and takes the sines on several threads (doc/design/sums.md).
#pragma once

#include <cstdint>
#include <optional>

namespace calkowanie {

// s = 0;  x = a + h/2;  while (b > x) { s += funkcja(x) * h;  x += h; }
// with h = (b - a) / n, and where that loop would not end, the answers of
// calkowanie: 0 when h is not greater than zero (no point lies ahead), NaN
// when adding h no longer moves x.  Nothing when the loop would take more
// than `most` samples.
std::optional<double> described_loop(double a, double b, double n, std::uint64_t most);

}  // namespace calkowanie
