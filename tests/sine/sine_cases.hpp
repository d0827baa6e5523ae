// The committed sine fixtures (gen_sine_cases.py, from mpmath): arguments
// with |sin x| rounded to nearest, and the exact reduction of arguments by
// pi/2.  Shared by the tests of the accurate sine and of funkcja.
#pragma once

struct sine_case {
    double x;
    double expected;     // |sin x| rounded to nearest
    const char* group;   // where the argument comes from (gen_sine_cases.py)
};

inline constexpr sine_case sine_cases[] = {
#include "sine_cases.inc"
};

struct reduction_case {
    double x;
    int quadrant;           // k mod 4 for the k nearest x / (pi/2)
    double r1, r2, r3;      // x - k pi/2 = r1 + r2 + r3 to about 160 bits
};

inline constexpr reduction_case reduction_cases[] = {
#include "reduction_cases.inc"
};
