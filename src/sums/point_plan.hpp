// The points of the midpoint sum, x_0 = a + h/2, x_{k+1} = x_k + h while
// b > x_k, found without adding h to them one by one.
//
// Why: each point is the rounded sum of the point before it and h, a chain of
// dependent additions that no number of cores can shorten, and walking it
// costs as much as adding up the terms.  But on a stretch of doubles with one
// spacing u (a binade), x + h = (m + h/u) u always rounds h/u to the same
// whole number R, so the points there are an arithmetic progression with an
// exact step r = R u:
//
//     x_{k+i} = x_k + i * r,   every product and sum exact.
//
// The plan walks the run a stretch at a time, with a few real additions at
// each stretch's edges, and lists the stretches; any block of points is then
// filled straight from them, a vector at a time and on any thread.
//
// The one catch is a tie: when h/u is a whole number and a half, x + h rounds
// to the even neighbour, so the step depends on x.  From an even point it is
// the even one of the two candidates, and the point stays even; so a stretch
// only starts at an even point, and an odd one is stepped alone.
//
// Weak where the step is not small beside the points (a few points per
// binade): each point is then a stretch of its own, and a plan can hold a few
// thousand of them (there are 2 * 2046 binades).  A step lost in rounding is
// found here, before any sine is taken.
//
// Private to the sums: other libraries see a plan through midpoint_run.
#pragma once

#include "calkowanie/midpoint_run.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace calkowanie {

struct point_plan {
    std::vector<point_stretch> stretches;
    std::uint64_t samples = 0;
    // Adding h no longer moves the last point: there is no result.
    bool stalled = false;
};

// The points from `first` on while b > x.  h > 0.
point_plan plan_points(double first, double b, double h);

// Where point k is, which must be planned: the stretch holding it (an index
// into `stretches`) and its offset there.
struct point_place {
    std::size_t stretch;
    std::uint64_t offset;
};
point_place place_of(std::span<const point_stretch> stretches, std::uint64_t k);

// out[i] = point begin + i, for i < count; all must be planned.
void fill_points(std::span<const point_stretch> stretches, std::uint64_t begin,
                 std::size_t count, double* out);

}  // namespace calkowanie
