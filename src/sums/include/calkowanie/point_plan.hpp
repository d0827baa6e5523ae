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
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace calkowanie {

// Points begin, begin + 1, ..., begin + count - 1 of the run are
// first + i * step, i = 0 .. count - 1.  A lone point has step 0.
struct point_stretch {
    std::uint64_t begin;
    std::uint64_t count;
    double first;
    double step;
};

enum class plan_end : std::uint8_t {
    ended,    // a point reached b: the plan holds the whole rest of the run
    more,     // the plan holds max_samples points; the run goes on from next_point
    stalled,  // adding h no longer moves the point: there is no result
};

struct point_plan {
    std::vector<point_stretch> stretches;
    std::uint64_t samples = 0;
    plan_end end = plan_end::ended;
    // The first point after the plan, when end is more.
    double next_point = 0.0;
};

// The points from `first` on, at most max_samples of them.  h > 0.
point_plan plan_points(double first, double b, double h, std::uint64_t max_samples);

// Where point k of the plan is, which must be planned: the stretch holding
// it (an index into plan.stretches) and its offset there.
struct point_place {
    std::size_t stretch;
    std::uint64_t offset;
};
point_place place_of(const point_plan& plan, std::uint64_t k);

// out[i] = point begin + i of the plan, for i < count; all must be planned.
void fill_points(const point_plan& plan, std::uint64_t begin, std::size_t count, double* out);

}  // namespace calkowanie
