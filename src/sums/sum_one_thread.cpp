// The midpoint sum on the calling thread, in two stages a block apart: the
// terms of block j are added in order while the sine is taken of block
// j + 1's points (take_terms with a term_sum).  The sum is a chain of
// dependent additions, each waiting on the last; the sine is plenty of
// independent work, which the processor slots in while the chain waits.
#include "midpoint_sum.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace calkowanie {

double sum_on_one_thread(const midpoint_run& run, std::size_t block,
                         const progress_callback* progress)
{
    const std::uint64_t samples = run.loop_samples();
    std::vector<double> terms(block);
    std::vector<double> next_terms(block);
    // s = 0;  s += |sin x_k| * h  for every planned x_k in order
    // (terms holds the products)
    double s = 0.0;
    std::uint64_t done = 0;
    std::size_t term_count = std::min<std::uint64_t>(block, samples);
    take_terms(run, 0, term_count, terms.data(), nullptr);
    while (term_count != 0) {
        const std::uint64_t next = done + term_count;
        const std::size_t next_count = std::min<std::uint64_t>(block, samples - next);
        term_sum chain{terms.data(), term_count, s};
        take_terms(run, next, next_count, next_terms.data(), &chain);
        s = chain.s;
        done = next;
        if (progress != nullptr) {
            (*progress)({done, static_cast<double>(samples)});
        }
        std::swap(terms, next_terms);
        term_count = next_count;
    }
    return s;
}

}  // namespace calkowanie
