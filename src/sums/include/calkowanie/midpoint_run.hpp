// One run of the midpoint loop, described before any sine is taken.
//
// calkowanie(a, b, n) is defined by its loop (calkowanie.hpp):
//
//     h = (b - a) / n;  s = 0;  x = a + h / 2;
//     while (b > x) { s += funkcja(x) * h;  x += h; }
//
// midpoint_run(a, b, n) tells what that loop does with these doubles,
// without walking it: the step and the first point as the loop rounds them,
// how many samples it takes, whether its point stops moving, and every point
// it visits, bit for bit, as a short list of exact stretches.  The sums take
// their points from here, and so may anything else that needs the loop's
// points (a picture of them, a bound on their rounding, a count of the work):
// plan a run once and hand it on (calkowanie takes one too).
//
// The stretches: point k of the run (x_k, k = 0, 1, ...) lies in the one
// stretch with begin <= k < begin + count, and is
//
//     x_k = first + i * step,   i = k - begin,
//
// where the product and the sum are both exact in doubles: no rounding at
// all, so x_k is the same double however and wherever it is computed.  Within
// a stretch the points are evenly spaced, step apart (the rounded x += h of
// the loop, which on a stretch of doubles of one spacing always rounds h to
// the same multiple of that spacing); a lone point has step 0.  Stretches
// follow each other with no gap, from k = 0 to loop_samples() - 1.  A run has
// a stretch or two for each binade its points cross, and lone points where a
// tie makes the rounding depend on the point; a step that is large beside the
// points gives every point a stretch of its own (a few thousand at most, as
// the doubles have 2 * 2046 binades).
//
// The loop, and so the run, takes no sample at all when h is not greater than
// zero or is NaN (a count of zero or below, reversed limits, NaN arguments),
// and none when its first point already lies at or past b.
//
// Planning costs a few operations a stretch, never one a sample, so even a
// run of 10^19 samples is described at once.  The constructor throws only
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace calkowanie {

// The midpoint rule's own count of samples for a count n, the points
// a + (k + 1/2) h of the exact step h with k + 1/2 < n: ceil(n - 1/2) for
// n > 1/2 (n itself for a whole count), else 0.  It depends on n alone; the
// loop's rounded points may take one sample more or fewer, or stall.  A
// double, as n may be far beyond 2^64.
double midpoint_samples(double n);

// Points begin, begin + 1, ..., begin + count - 1 of a run are
// first + i * step, i = 0 .. count - 1, every operation exact.
struct point_stretch {
    std::uint64_t begin;
    std::uint64_t count;  // at least 1
    double first;
    double step;  // 0 for a lone point
};

class midpoint_run {
public:
    // Any doubles: NaN, infinities and counts of any sign give runs too.
    midpoint_run(double a, double b, double n);

    double a() const { return a_; }
    double b() const { return b_; }
    double n() const { return n_; }

    // h = (b - a) / n, rounded once as the loop rounds it.
    double step() const { return h_; }

    // a + h / 2 as the loop rounds it: x_0, whenever the run has a sample.
    double first_point() const { return a_ + h_ / 2.0; }

    // The loop's samples: the points x_0, x_1, ... it visits below b, each
    // counted once.  For a run that stalls, the points up to and including
    // the one where it stands still.  Fewer than 2^64, since the points of
    // one run are distinct doubles.
    std::uint64_t loop_samples() const { return samples_; }

    // Whether the point stops moving: below b, x + h rounds back to x at
    // point loop_samples() - 1, and the loop would take that point for ever
    // (calkowanie gives NaN: no result).
    bool stalls() const { return stalls_; }

    // The rule's own count of samples: midpoint_samples(n()).
    double rule_samples() const { return midpoint_samples(n_); }

    // The loop's points in order, as exact stretches (see the top).
    std::span<const point_stretch> stretches() const { return stretches_; }

    // out[i] = x_(begin + i) for i < count, where begin + count is at most
    // loop_samples().
    void fill_points(std::uint64_t begin, std::size_t count, double* out) const;

private:
    double a_;
    double b_;
    double n_;
    double h_;
    std::vector<point_stretch> stretches_;
    std::uint64_t samples_ = 0;
    bool stalls_ = false;
};

}  // namespace calkowanie
