// Work that cannot end within a day is refused before it starts, whatever
// asked for it: one run, a table of runs, or a count found from a tolerance.
#pragma once

#include <optional>
#include <string>

namespace calkowanie {

class midpoint_run;

// What one sample costs at least, on `threads` threads.  The sum's additions
// are no chain of dependent additions: on any thread count, each block's
// additions are counted in whole units of the sum's binade by whoever makes
// the block, and the sum only applies a block's count (the additions made
// one by one are a few stretches where the sum crosses a binade, at most
// 2046 of them in a run).  A sample is still its point, its sine, its term
// and its count, each at least one double operation of its own, and no
// processor core made does more than 32 double operations a cycle (two
// 8-lane fused multiply-adds) nor runs above 8 GHz: at least
// 4 / (32 * 8e9) s of one thread's time, shared by the threads.  A run
// refused by it could not end within a day on any machine.
double least_sample_seconds(unsigned threads);

constexpr double one_day_seconds = 24.0 * 3600.0;

// The samples of a run, counted from its point plan without taking a sine; 0
// for a run whose step is lost in rounding, which the integrator finds at
// once.
double samples_of_run(const midpoint_run& run);

// The threads a long run is spread over: the request (0 for the integrator's
// choice) within the processors the process may use; the refusal names them.
unsigned threads_for_long_run(unsigned requested);

// The line for standard error when `samples` cannot be taken within a day on
// `threads` threads at least_sample_seconds each: the samples, the least
// time they take, and `instead`, what to type instead.
std::optional<std::string> refuse_long_work(double samples, unsigned threads,
                                            const std::string& instead);

// The largest number of samples that might be taken within a day on
// `threads` threads.
double samples_within_a_day(unsigned threads);

// `value` rounded down to one significant digit (8e13, 300, 5); 1 below 1.
double round_down_to_one_digit(double value);
// The next smaller number of one significant digit: 8e13 -> 7e13, 1e13 -> 9e12.
double next_one_digit_below(double value);

}  // namespace calkowanie
