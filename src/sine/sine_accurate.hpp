// The slow, sure half of the sine: exact reduction of any double by pi/2, and
// |sin x| correctly rounded by multi-word fixed-point arithmetic.  The fast
// path (sine.hpp) falls back on these for huge arguments and for the rare
// results its rounding test cannot decide.
#pragma once

#include <cstdint>

namespace calkowanie::sine_detail {

// x - k pi/2 = rh + rl for the k nearest x / (pi/2), for any finite x
// (meant for |x| >= 2^20, where the short reduction runs out of bits).
// |rh| <= pi/4 (a hair more at a tie), |rl| <= ulp(rh) / 2, and
// |rh + rl - (x - k pi/2)| <= 2^-100 |x - k pi/2|.  Returns k mod 4 (0..3).
int reduce_half_pi_large(double x, double& rh, double& rl);

// |sin x| correctly rounded to nearest for every finite x (NaN for NaN and
// infinities).  Costs microseconds: used when the fast path cannot decide.
double abs_sine_accurate(double x);

// How many times abs_sine_accurate has answered with its best guess, because
// even its largest precision left the rounding undecided.  No known double
// does that, and the tests fail if it ever happens; a program goes on with
// the guess (the double nearest a 960-bit value), which is then at worst one
// ulp off.
std::uint64_t accurate_path_guesses();

}  // namespace calkowanie::sine_detail
