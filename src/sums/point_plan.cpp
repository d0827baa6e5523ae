#include "point_plan.hpp"

#include "point_fill.hpp"

#include "calkowanie/multiword.hpp"

#include <algorithm>
#include <bit>
#include <optional>

namespace calkowanie {

namespace {

constexpr std::int64_t two_52 = std::int64_t{1} << 52;
constexpr std::int64_t two_53 = std::int64_t{1} << 53;

using multiword::power_of_two;

// The doubles around x on which x + h rounds on one grid: x = m u, and the
// exact sum (m + h/u) u rounds to a multiple of u as long as
// m + R + 1 <= limit, where R is h/u rounded.
struct uniform_grid {
    double u;
    std::int64_t m;
    std::int64_t limit;
};

std::optional<uniform_grid> grid_around(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0x7ff) {
        return std::nullopt;  // infinity or NaN: step it as the loop would
    }
    const double magnitude = x < 0.0 ? -x : x;
    uniform_grid grid{};
    if (magnitude < 0x1p-1021) {
        // The subnormals and the lowest binade share the spacing 2^-1074.
        // Below zero, stop at zero, so that i * r stays within 53 bits.
        grid.u = 0x1p-1074;
        grid.limit = x < 0.0 ? 0 : two_53;
    } else if (x > 0.0) {
        // [2^e, 2^(e+1)): the sum must stay below 2^(e+1).
        grid.u = power_of_two(biased - 1023 - 52);
        grid.limit = two_53;
    } else {
        // [-2^(e+1), -2^e] going up: the sum must not pass -2^e.  A power of
        // two belongs to the binade above it.
        const bool power = (bits & ((std::uint64_t{1} << 52) - 1)) == 0;
        grid.u = power_of_two(biased - 1023 - 52 - (power ? 1 : 0));
        grid.limit = -two_52;
    }
    grid.m = static_cast<std::int64_t>(x / grid.u);  // exact: |m| <= 2^53
    return grid;
}

// h/u rounded to nearest from the point m u, ties to the even sum; nothing
// when the step is no small whole number of u, or when it depends on m.
std::optional<std::int64_t> step_in_units(double h, const uniform_grid& grid)
{
    const double q = h / grid.u;  // exact unless it overflows
    if (!(q < 0x1p52)) {
        return std::nullopt;
    }
    const auto whole = static_cast<std::int64_t>(q);
    const double fraction = q - static_cast<double>(whole);
    if (fraction < 0.5) {
        return whole;
    }
    if (fraction > 0.5) {
        return whole + 1;
    }
    if (grid.m % 2 != 0) {
        return std::nullopt;
    }
    return whole % 2 == 0 ? whole : whole + 1;
}

// How many of first, first + step, ..., first + (most - 1) step lie below b:
// they rise, and every one is exact.
std::uint64_t count_below(double first, double step, std::uint64_t most, double b)
{
    std::uint64_t low = 1;  // b > first is known
    std::uint64_t high = most;
    while (low < high) {
        const std::uint64_t mid = low + (high - low + 1) / 2;
        if (b > first + static_cast<double>(mid - 1) * step) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// The longest stretch from x, or nothing if x must be stepped alone.  b > x.
std::optional<point_stretch> stretch_from(double x, double b, double h)
{
    const auto grid = grid_around(x);
    if (!grid) {
        return std::nullopt;
    }
    const auto whole_step = step_in_units(h, *grid);
    if (!whole_step || *whole_step < 1) {
        return std::nullopt;
    }
    const std::int64_t R = *whole_step;
    // Steps from m + iR stay on the grid for i = 0 .. last:
    //   m + iR + R + 1 <= limit.
    const std::int64_t room = grid->limit - 1 - grid->m - R;
    if (room < 0) {
        return std::nullopt;
    }
    const std::int64_t last = room / R;
    // Points 0 .. last + 1 are exact; the last of them starts the next stretch.
    const double step = static_cast<double>(R) * grid->u;
    const auto points = static_cast<std::uint64_t>(last) + 1;
    return point_stretch{0, count_below(x, step, points, b), x, step};
}

// The points of a stretch, on the widest vectors the processor has.  (The
// sums make most of their points inside the sine's loop; see
// planned_terms.cpp.)
#if defined(CALKOWANIE_SUMS_X86_64)
using fill_function = void (*)(double, double, double, std::size_t, double*);

void fill_stretch_sse2(double first, double step, double from, std::size_t count, double* to)
{
    fill_stretch_loop(first, step, from, count, to);
}

fill_function widest_fill()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) {
        return fill_stretch_avx512;
    }
    if (__builtin_cpu_supports("avx2")) {
        return fill_stretch_avx2;
    }
    return fill_stretch_sse2;
}

void fill_stretch(double first, double step, double from, std::size_t count, double* to)
{
    static const fill_function chosen = widest_fill();
    chosen(first, step, from, count, to);
}
#else
// Other processors and WebAssembly: the loop built for their baseline.
void fill_stretch(double first, double step, double from, std::size_t count, double* to)
{
    fill_stretch_loop(first, step, from, count, to);
}
#endif

}  // namespace

point_plan plan_points(double first, double b, double h)
{
    point_plan plan;
    // Room for a common run at once: a stretch for each binade the points
    // cross, and now and then a lone point at a binade's edge.  From h/2 up
    // to b that is about log2(2b / h) binades: 39 entries for 0 to 1000 in
    // 10^6 samples, 59 in 10^9.  A range across zero crosses the binades
    // twice (115 for -1000 to 1000 in 10^9) and grows the list once.
    plan.stretches.reserve(64);
    // Every point is a new double above the one before, so the count stays
    // below 2^64.
    double x = first;
    while (b > x) {
        if (auto stretch = stretch_from(x, b, h); stretch && stretch->count > 1) {
            stretch->begin = plan.samples;
            plan.stretches.push_back(*stretch);
            plan.samples += stretch->count;
            // Exact: the point after the stretch is still on its grid.
            x = stretch->first + static_cast<double>(stretch->count) * stretch->step;
            continue;
        }
        // The loop takes this sample before it finds the step lost.
        plan.stretches.push_back({plan.samples, 1, x, 0.0});
        plan.samples += 1;
        const double following = x + h;
        if (following == x) {
            plan.stalled = true;
            return plan;
        }
        x = following;
    }
    return plan;
}

point_place place_of(std::span<const point_stretch> stretches, std::uint64_t k)
{
    // The last stretch that starts at or before k.
    const auto it =
        std::upper_bound(stretches.begin(), stretches.end(), k,
                         [](std::uint64_t p, const point_stretch& s) { return p < s.begin; }) -
        1;
    return {static_cast<std::size_t>(it - stretches.begin()), k - it->begin};
}

void fill_points(std::span<const point_stretch> stretches, std::uint64_t begin,
                 std::size_t count, double* out)
{
    if (count == 0) {
        return;  // begin may then be past the last stretch
    }
    point_place place = place_of(stretches, begin);
    std::size_t done = 0;
    while (done < count) {
        const point_stretch& s = stretches[place.stretch];
        const auto take = static_cast<std::size_t>(
            std::min<std::uint64_t>(s.count - place.offset, count - done));
        fill_stretch(s.first, s.step, static_cast<double>(place.offset), take, out + done);
        done += take;
        place = {place.stretch + 1, 0};
    }
}

}  // namespace calkowanie
