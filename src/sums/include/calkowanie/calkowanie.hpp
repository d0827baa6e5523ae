// Midpoint-rule integration of y = |sin x|.
//
// calkowanie(a, b, n) estimates the area under |sin x| between a and b with
// rectangles of width h = (b - a) / n whose heights are taken at the middle of
// each subinterval.  The count n is a real number and is only ever used as a
// divisor: a fractional count simply gives a step that does not divide the
// range evenly.
//
// The sum is defined by the loop that computes it, and callers may rely on its
// exact bits:
//
//     s = 0;  x = a + h / 2;
//     while (b > x) { s += funkcja(x) * h;  x += h; }
//
// That loop, as running code, is described_loop() in
// src/sums/described_loop.cpp, which the tests hold calkowanie to.
// Each point is the previous point plus the step, so rounding errors of the
// points build up along the run, and the step is multiplied into every term
// rather than factored out.  The method is accurate for smooth stretches of
// the curve; it is weak where |sin x| has its kinks (multiples of pi) and, like
// any sum of many terms, loses digits to rounding on very large counts.
//
// Long runs are spread over the processors the process may use: other threads
// take sines, and the calling thread alone adds the terms, one after another
// in the order above, so every thread count gives the same double, bit for
// bit (doc/design/sums.md).  The points are the loop's own doubles, but
// computed a stretch at a time rather than walked (midpoint_run.hpp), so that
// a stall far into a run is found before any sine is taken.
//
// A failure reaches the caller as an exception, after every thread the run
// started has stopped: std::bad_alloc, the sine's sine_undecided, or whatever
// the progress callback throws.
//
// Arguments that cannot give a result:
//   * a step that is not greater than zero, or NaN (a count of zero or below,
//     reversed limits, NaN arguments): no sample lies ahead of the first
//     point, and the result is 0, never a negative area.  Reversed limits
//     with a negative count give a step greater than zero, but the first
//     point already lies past b: no sample, and 0 as well;
//   * a step so small beside the points that adding it no longer moves the
//     point (say a = 1e17, b = 100000000000001024, n = 1024): the run would
//     never end, and the result is a quiet NaN, meaning "no result".
// A run that never stalls never returns NaN for finite arguments.
#pragma once

#include "calkowanie/sine.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace calkowanie {

class midpoint_run;

double calkowanie(double a, double b, double n);

struct integration_progress {
    std::uint64_t samples_done;
    // The run's samples in all (midpoint_run::loop_samples).
    double samples_expected;
};

struct integration_options {
    // Called on the calling thread each time a block of samples (some ten
    // thousand) has been added, never after calkowanie has returned.  What
    // it throws leaves calkowanie.
    std::function<void(const integration_progress&)> on_progress;
    // For tests and benchmarks; 0 leaves the choice to the integrator: one
    // thread for short runs, every processor the process may use (its
    // affinity mask) for long ones.  At most 64 are used.
    unsigned threads = 0;
};

double calkowanie(double a, double b, double n, const integration_options& options);

// The same for a run already described (midpoint_run.hpp), which is not
// planned again: calkowanie(midpoint_run(a, b, n), options) is
// calkowanie(a, b, n, options).
double calkowanie(const midpoint_run& run, const integration_options& options = {});

}  // namespace calkowanie
