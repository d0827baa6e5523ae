// Blocks counted in one place and added up in another (block_counts.hpp),
// and the guess of the binade a block's sum starts in, which the sums'
// threads make too.
#include "calkowanie/block_counts.hpp"

#include "binade_sum.hpp"
#include "midpoint_sum.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace calkowanie {

namespace {

// The integral of |sin| from 0 to x: 2 for each half period and 1 - cos y
// for the rest y, with |cos y| = funkcja(pi/2 - y).  Only a guess of the
// sum's binade is made from it (the guess decides no bit: add_units checks
// it), so pi and the rounding here need not be exact; funkcja makes the
// guess, and so the time, the same on every platform, and within pi/2 of 0
// it never throws.  NaN for NaN and infinities, which no binade takes.
double abs_sine_area(double x)
{
    if (x < 0.0) {
        return -abs_sine_area(-x);
    }
    constexpr double pi = 3.141592653589793;
    const double halves = std::floor(x / pi);
    // Far out the rest is rounding noise: held to [0, pi] all the same.
    const double y = std::clamp(x - halves * pi, 0.0, pi);
    const double cos_size = funkcja(pi / 2.0 - y);
    return 2.0 * halves + (y < pi / 2.0 ? 1.0 - cos_size : 1.0 + cos_size);
}

// A block's terms are made (or its points counted) this many at a time, so
// that a long block (the page gives a run of 10^15 samples blocks of 2^30)
// needs no more memory than a short one.
constexpr std::size_t longest_piece = 65536;

// A record's numbers: the units, or -1 for a block that cannot be counted;
// and the binade with the ties' two bits below it.
constexpr double not_counted = -1.0;
constexpr double unit_limit = 0x1p53;

void write_record(const binade_count& count, double* out)
{
    out[0] = count.counted ? static_cast<double>(count.units) : not_counted;
    out[1] = static_cast<double>(count.exponent * 4 + (count.tied ? 2 : 0) +
                                 count.first_tie_parity);
}

// Anything but a record write_record could have written reads as one that
// does not apply.
binade_count read_record(const double* in)
{
    binade_count count;
    const double units = in[0];
    const double code = in[1];
    if (!(units >= 0.0 && units < unit_limit && units == std::floor(units) &&
          code >= -1022.0 * 4 && code < 1024.0 * 4 && code == std::floor(code))) {
        return count;
    }
    const auto whole = static_cast<int>(code);
    const int bits = ((whole % 4) + 4) % 4;
    count.exponent = (whole - bits) / 4;
    count.tied = (bits & 2) != 0;
    count.first_tie_parity = static_cast<std::uint8_t>(bits & 1);
    count.units = static_cast<std::uint64_t>(units);
    count.counted = true;
    return count;
}

// None for a block past the run's end.
std::size_t samples_in(const midpoint_run& run, std::size_t block, std::uint64_t k)
{
    const std::uint64_t samples = run.loop_samples();
    return k >= samples / block + 1 ? 0
                                    : static_cast<std::size_t>(
                                          std::min<std::uint64_t>(block, samples - k * block));
}

}  // namespace

int guessed_binade(const midpoint_run& run, std::uint64_t sample)
{
    const double h = run.step();
    const double start = run.first_point() - h / 2.0;
    const double before = static_cast<double>(sample) * h;
    return binade_of(abs_sine_area(start + before) - abs_sine_area(start));
}

std::uint64_t blocks_of(const midpoint_run& run, std::size_t block)
{
    block = std::max<std::size_t>(block, 1);
    return (run.loop_samples() + block - 1) / block;
}

void count_blocks(const midpoint_run& run, std::size_t block, std::uint64_t first,
                  std::uint64_t last, std::span<double> records, int guess_offset)
{
    block = std::max<std::size_t>(block, 1);
    const std::unique_ptr<double[]> terms(new double[std::min(block, longest_piece)]);
    for (std::uint64_t k = first; k < last; ++k) {
        const std::size_t n = samples_in(run, block, k);
        const int binade = guessed_binade(run, k * block) + guess_offset;
        // Without the terms, a piece at a time, where the sine's count of
        // units takes every piece.  Else a block of one piece is counted
        // from its terms, and a longer one left to the adder, which makes
        // it again a piece at a time.
        std::uint64_t units = 0;
        bool counted = true;
        for (std::size_t done = 0; counted && done < n; done += longest_piece) {
            const std::optional<std::uint64_t> part = units_without_terms(
                run, k * block + done, std::min(longest_piece, n - done), binade, terms.get());
            counted = part && (units += *part) < (std::uint64_t{1} << 53);
        }
        binade_count count{binade, counted, false, 0, counted ? units : 0};
        if (!counted && n <= longest_piece) {
            take_terms(run, k * block, n, terms.get());
            count = count_units(terms.get(), n, binade);
        }
        write_record(count, records.data() + (k - first) * block_record_size);
    }
}

double add_blocks(const midpoint_run& run, std::size_t block, std::uint64_t first,
                  std::span<const double> records, double s, std::uint64_t* made_again)
{
    block = std::max<std::size_t>(block, 1);
    const std::size_t blocks = records.size() / block_record_size;
    for (std::size_t i = 0; i < blocks; ++i) {
        if (!add_units(s, read_record(records.data() + i * block_record_size))) {
            s = add_block_again(run, block, first + i, s);
            if (made_again != nullptr) {
                ++*made_again;
            }
        }
    }
    return s;
}

double add_block_again(const midpoint_run& run, std::size_t block, std::uint64_t k, double s)
{
    block = std::max<std::size_t>(block, 1);
    const std::size_t n = samples_in(run, block, k);
    const std::unique_ptr<double[]> terms(new double[std::min(n, longest_piece)]);
    // add_exactly takes its terms in order: a piece at a time is the same.
    for (std::size_t done = 0; done < n; done += longest_piece) {
        const std::size_t length = std::min(longest_piece, n - done);
        take_terms(run, k * block + done, length, terms.get());
        s = add_exactly(s, terms.get(), length);
    }
    return s;
}

}  // namespace calkowanie
