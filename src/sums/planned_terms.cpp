// A stretch of the run's terms |sin x| * h, straight from the plan: the sine
// makes each stretch's points itself, as an exact progression, so they are
// never stored and read back (measured: filling them in took a tenth of a
// thread's time).
#include "midpoint_sum.hpp"
#include "calkowanie/sine.hpp"

#include <algorithm>

namespace calkowanie {

void take_terms(const point_plan& plan, std::uint64_t begin, std::size_t count, double h,
                double* y, term_sum* chain)
{
    if (count == 0) {
        // No points, and maybe a chain to add all the same.
        for (std::size_t k = 0; chain != nullptr && k < chain->count; ++k) {
            chain->s += chain->terms[k];
        }
        return;
    }
    point_place place = place_of(plan, begin);
    // A block may cross a stretch's end; each piece takes the chain's terms
    // in proportion to its points, in order, so the chain is never held up
    // to the block's end.
    const std::size_t chain_count = chain == nullptr ? 0 : chain->count;
    std::size_t done = 0;
    std::size_t chained = 0;
    while (done < count) {
        const point_stretch& s = plan.stretches[place.stretch];
        const auto take = static_cast<std::size_t>(
            std::min<std::uint64_t>(s.count - place.offset, count - done));
        const point_progression points{s.first, s.step, static_cast<double>(place.offset)};
        if (chain == nullptr) {
            abs_sine_terms(points, y + done, take, h);
        } else {
            // chain_count and count are at most a block, so the product fits.
            const std::size_t upto = chain_count * (done + take) / count;
            term_sum piece{chain->terms + chained, upto - chained, chain->s};
            abs_sine_terms(points, y + done, take, h, piece);
            chain->s = piece.s;
            chained = upto;
        }
        done += take;
        place = {place.stretch + 1, 0};
    }
}

}  // namespace calkowanie
