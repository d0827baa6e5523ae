// Work that cannot end within a day is refused before it starts, whatever
// asked for it: one run, a table of runs, or a count found from a tolerance.
#pragma once

#include <optional>
#include <string>

namespace calkowanie {

class midpoint_run;

// What one sample costs at least, on any number of threads.  The loop's sum
// adds each sample's term to the last partial sum, in the loop's order, so
// that its bits are the loop's: one chain of dependent additions that more
// threads cannot shorten, though they take the sines off it.  A double
// addition's result is ready two cycles after its operands on the fastest
// processors made, so at 8 GHz each link costs at least 0.25 ns; nothing
// can take a sample faster, and a run refused by it could not end within a
// day on any machine.
constexpr double fastest_sample_seconds = 0.25e-9;

constexpr double one_day_seconds = 24.0 * 3600.0;

// The samples of a run, counted from its point plan without taking a sine; 0
// for a run whose step is lost in rounding, which the integrator finds at
// once.
double samples_of_run(const midpoint_run& run);

// The threads a long run is spread over: the request (0 for the integrator's
// choice) within the processors the process may use; the refusal names them.
unsigned threads_for_long_run(unsigned requested);

// The line for standard error when `samples` cannot be taken within a day at
// fastest_sample_seconds each: the samples, the least time they take on
// `threads` threads, and `instead`, what to type instead.
std::optional<std::string> refuse_long_work(double samples, unsigned threads,
                                            const std::string& instead);

// The largest number of samples that might be taken within a day.
double samples_within_a_day();

// `value` rounded down to one significant digit (8e13, 300, 5); 1 below 1.
double round_down_to_one_digit(double value);
// The next smaller number of one significant digit: 8e13 -> 7e13, 1e13 -> 9e12.
double next_one_digit_below(double value);

}  // namespace calkowanie
