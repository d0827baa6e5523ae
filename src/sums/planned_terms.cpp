// A block of the run's terms |sin x| * h, straight from the plan.  Within one
// stretch the sine makes the points itself, as an exact progression, so they
// are never stored and read back.  A block that crosses a stretch's end, as
// short runs across many binades do, has its points filled in first and goes
// through the sine whole: one vector loop, rather than one for each stretch
// whose tail would go one argument at a time.
#include "binade_sum.hpp"
#include "midpoint_sum.hpp"
#include "point_plan.hpp"

#include "calkowanie/sine.hpp"

#include <bit>

namespace calkowanie {

void take_terms(const midpoint_run& run, std::uint64_t begin, std::size_t count, double* y)
{
    const double h = run.step();
    if (count != 0) {
        const point_place place = place_of(run.stretches(), begin);
        const point_stretch& s = run.stretches()[place.stretch];
        if (s.count - place.offset >= count) {
            const point_progression points{s.first, s.step, static_cast<double>(place.offset)};
            abs_sine_terms(points, y, count, h);
            return;
        }
    }
    run.fill_points(begin, count, y);
    abs_sine_terms(y, y, count, h);
}

std::optional<std::uint64_t> units_without_terms(const midpoint_run& run, std::uint64_t begin,
                                                 std::size_t count, int exponent,
                                                 double* scratch)
{
    // Below, the binade's unit is 2^-1074 and no estimate is close enough.
    if (count == 0 || exponent <= -1022 || exponent > 1023) {
        return std::nullopt;
    }
    const point_place place = place_of(run.stretches(), begin);
    const point_stretch& s = run.stretches()[place.stretch];
    if (s.count - place.offset < count) {
        return std::nullopt;
    }
    // 2^(E - 52), subnormal from E = -1022 + 52 down.
    const int unit_exponent = exponent - 52;
    const double unit =
        unit_exponent >= -1022
            ? std::bit_cast<double>(static_cast<std::uint64_t>(unit_exponent + 1023) << 52)
            : std::bit_cast<double>(std::uint64_t{1} << (unit_exponent + 1074));
    const double h = run.step();
    const point_progression points{s.first, s.step, static_cast<double>(place.offset)};
    const unit_count settled = abs_sine_units(points, count, h, unit, scratch);
    if (!settled.counted) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < settled.unsettled; ++k) {
        scratch[k] = funkcja(scratch[k]) * h;
    }
    const binade_count c = count_with_units(settled.units, scratch, settled.unsettled, exponent);
    if (!c.counted) {
        return std::nullopt;
    }
    return c.units;
}

}  // namespace calkowanie
