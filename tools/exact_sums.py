#!/usr/bin/env python3
"""Expected bits of calkowanie's sums, worked out apart from the program.

Usage: exact_sums.py [--glibc]

Runs calkowanie's loop in Python floats, which are IEEE doubles with the same
additions and products (Python never fuses them):

    s = 0;  h = (b - a) / n;  x = a + h / 2;
    while b > x: s += sine(x) * h;  x += h

where sine(x) is |sin x| from mpmath (sine_reference.py), rounded to the nearest
double: the value a correctly rounded sine must give.  It prints the rows of
the table in tests/sums/integrator_test.cpp.

With --glibc it also runs the loop with Python's math.sin (the C library's
sin; on Linux, glibc's), and counts the samples where that sine is not the
correctly rounded one; where the two sums differ, it lists those samples,
which are the only possible cause.
"""
import math
import sys

import mpmath

from sine_reference import abs_sine

# Only for showing the true value of a sample glibc gets wrong.
mpmath.mp.prec = 300

# (a, b, n, what the case is for), as written in the C++ table.
CASES = [
    ("0", "1", "4", ""),
    ("-1", "1", "2", "2 sin 0.5: no cancelling"),
    ("0", "10", "3", ""),
    ("0", "5", "2.5", "2 (sin 1 + sin 3); 5 not taken"),
    ("0", "3.14159265358979", "1", "one sample where sin is 1"),
    ("0", "3.14159265358979", "1000", ""),
    ("-3", "7", "12345.5", "accumulated points, fractional count"),
    # glibc's sin is one ulp off at a sample, and the sum shows it.
    ("0", "0.339", "1", "one sample, sin 0.1695 near a rounding midpoint"),
    ("0", "4.71", "10", "ten samples, one of them near a rounding midpoint"),
    # Long runs over many periods, each sample near a kink or a crest
    # somewhere along the way.
    ("0", "1000", "100000", "318 arches of |sin x|"),
    ("-500", "2500", "123456.5", "955 arches, fractional count"),
    ("100000", "100100", "100000", "far from zero, where the points round to 2^-36"),
]


def correctly_rounded_sine(x):
    """|sin x| rounded to the nearest double."""
    return abs_sine(x)[0]


def glibc_sine(x):
    return abs(math.sin(x))


def midpoint_sum(a, b, n, sine, on_sample=None):
    s = 0.0
    h = (b - a) / n
    x = a + h / 2.0
    while b > x:
        y = sine(x)
        if on_sample:
            on_sample(x, y)
        s += y * h
        x += h
    return s


def main():
    with_glibc = "--glibc" in sys.argv[1:]
    rows = []
    for a_text, b_text, n_text, what in CASES:
        a, b, n = float(a_text), float(b_text), float(n_text)
        wrong = []

        def check_glibc(x, y):
            if with_glibc and glibc_sine(x) != y:
                wrong.append(x)

        exact = midpoint_sum(a, b, n, correctly_rounded_sine, check_glibc)
        rows.append((what, f"{{{a_text}, {b_text}, {n_text}, {exact.hex()}}},", f"{exact:.15g}"))
        if with_glibc:
            glibc = midpoint_sum(a, b, n, glibc_sine)
            verdict = "same sum" if glibc == exact else f"glibc's sum {glibc.hex()}"
            print(f"// a={a_text} b={b_text} n={n_text}: {len(wrong)} sample(s) where glibc's "
                  f"sine is not correctly rounded; {verdict}")
            # Where the sums agree, the misrounded samples changed nothing.
            for x in wrong if glibc != exact else []:
                print(f"//   x = {x.hex()} ({x!r}): glibc {glibc_sine(x)!r}, "
                      f"correctly rounded {correctly_rounded_sine(x)!r}, "
                      f"sin x = {mpmath.nstr(abs(mpmath.sin(mpmath.mpf(x))), 25)}")
    width = max(len(row) for _, row, _ in rows)
    for what, row, decimal in rows:
        if what:
            print(f"    // {what}")
        print(f"    {row.ljust(width)}  // {decimal}")


if __name__ == "__main__":
    main()
