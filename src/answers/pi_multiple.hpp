// Multiples of pi typed as numbers: "pi", "-pi", "2pi", "2*pi", "pi/2",
// "3pi/4", "-3*pi/4", "0.5pi", "1e3pi", "PI", "Pi".  Integrals of |sin x| run
// from 0 to pi or pi/2, and a pasted 3.14159265358979 brings its own error
// into every digit of the result.
#pragma once

#include <string_view>

namespace calkowanie {

enum class pi_reading {
    not_pi,            // not of the form [k[*]]pi[/m]: for the other readers
    value,             // read: the double nearest k pi / m
    out_of_range,      // beyond the largest double
    division_by_zero,  // m is zero
    undecided,         // too near a tie between two doubles to round
};

struct pi_multiple {
    pi_reading outcome = pi_reading::not_pi;
    double value = 0.0;
};

// Reads [sign] [k [*]] pi [/ m], "pi" in any case, k a decimal number as the
// answers take it (1, 0.5, 1e3) and m a whole number.  The result is k pi / m
// rounded once to the nearest double, from the exact product of the typed
// digits and 1024 bits of pi.  Since pi is irrational the value is never a
// tie; it can lie so near one that 1024 bits do not tell the side only when
// k has hundreds of digits chosen to that end, and then it is undecided.
pi_multiple read_pi_multiple(std::string_view word);

}  // namespace calkowanie
