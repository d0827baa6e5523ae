// The committed sine fixtures, every row {x, |sin x| rounded to nearest,
// group}, from mpmath (tools/gen_sine_cases.py, tools/gen_sine_fast_cases.py),
// and the exact reduction of arguments by pi/2.  Shared by the tests of the
// accurate sine, of funkcja and of the block.
#pragma once

struct sine_case {
    double x;
    double expected;     // |sin x| rounded to nearest
    const char* group;   // where the argument comes from (its generator's groups)
};

// The hard cases: every binade, the doubles nearest multiples of pi/2 (the
// nearest of all among them), published worst cases, and a seeded search's
// nearest midpoints (gen_sine_cases.py).
inline constexpr sine_case hard_cases[] = {
#include "sine_cases.inc"
};

// Spread over the fast path's ground: every binade, many multiples of pi/2,
// published worst cases and plain points of [0, 1000] (gen_sine_fast_cases.py).
inline constexpr sine_case fast_cases[] = {
#include "sine_fast_cases.inc"
};

struct reduction_case {
    double x;
    int quadrant;           // k mod 4 for the k nearest x / (pi/2)
    double r1, r2, r3;      // x - k pi/2 = r1 + r2 + r3 to about 160 bits
};

inline constexpr reduction_case reduction_cases[] = {
#include "reduction_cases.inc"
};
