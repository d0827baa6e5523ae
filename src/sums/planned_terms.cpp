// A block of the run's terms |sin x| * h, straight from the plan.  Within one
// stretch the sine makes the points itself, as an exact progression, so they
// are never stored and read back (measured: filling them in took a tenth of
// a thread's time).  A block that crosses a stretch's end, as short runs
// across many binades do, has its points filled in first and goes through
// the sine whole: one vector loop rather than one for each stretch, whose
// tails would each go one argument at a time (measured: 1000 samples on
// [0, 1], 11 stretches, twice as slow that way).
#include "midpoint_sum.hpp"
#include "point_plan.hpp"

namespace calkowanie {

void take_terms(const midpoint_run& run, std::uint64_t begin, std::size_t count, double* y,
                term_sum* chain)
{
    const double h = run.step();
    if (count != 0) {
        const point_place place = place_of(run.stretches(), begin);
        const point_stretch& s = run.stretches()[place.stretch];
        if (s.count - place.offset >= count) {
            const point_progression points{s.first, s.step, static_cast<double>(place.offset)};
            if (chain == nullptr) {
                abs_sine_terms(points, y, count, h);
            } else {
                abs_sine_terms(points, y, count, h, *chain);
            }
            return;
        }
    }
    run.fill_points(begin, count, y);
    if (chain == nullptr) {
        abs_sine_terms(y, y, count, h);
    } else {
        abs_sine_terms(y, y, count, h, *chain);
    }
}

}  // namespace calkowanie
