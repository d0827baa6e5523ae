#!/usr/bin/env python3
"""The expected exact values for tests/exact/exact_values_test.cpp, from mpmath.

    /usr/bin/python3 tests/reference/exact_values.py > tests/exact/exact_value_cases.inc

Every limit and count is a double, taken into mpmath exactly.  The true area
is the integral of |sin| split at the multiples of pi; the midpoint sum is
added point by point for small counts, and for large ones by the geometric
series of e^(i x) over each run of points where sin keeps its sign
(mpmath_reference.py).  The working precision is far above what the
double-double results can show.
"""
from mpmath import mp, mpf

from mpmath_reference import area
from mpmath_reference import midpoint_sum as reference_midpoint_sum

AREA_PRECISION = 4000  # bits: 1e300 / pi keeps ~3000 bits below its unit
SUM_PRECISION = 300

# (a, b)
AREA_CASES = [
    (0.0, 1.0),
    (0.0, 3.14159265358979),
    (-1.0, 1.0),
    (-0.5, 0.25),
    (-3.0, 7.0),
    (3.1, 3.2),
    (1e-10, 2e-10),
    (2.0, 5.0),
    (5.0, 2.0),
    (1e6, 1e6 + 1.0),
    (1e7, 1e7 + 0.001),
    (-1e7, -9999999.5),
    (1e6, 1e7),
    (-2.5e6, 3.7e6),
    (-12345678.9, -12345677.1),
    (1e15, 1e15 + 1.0),
    (1e22, 1e22 + 2.0 ** 21),
    (-1e300, 1e300),
    # Huge limits: the fractions of a half-turn come from thousands of bits
    # of pi; mirrored ranges must agree.
    (0.0, 1e300),
    (1e20, 1e21),
    (-1e21, -1e20),
    (1e24, 2e24),
    (1e60, 2e60),
    (0.0, 1.7976931348623157e308),
    (-1.7976931348623157e308, 0.0),
    (1.7976931348623155e308, 1.7976931348623157e308),
    # Near zero, down to the subnormals: the area of a tiny range is about
    # x^2 / 2, below the smallest double for the last two.
    (1e-150, 3e-150),
    (-1e-150, 3e-150),
    (-0.25, 1e-20),
    (0.0, 2.2250738585072014e-308),
    (0.0, 1e-310),
    # Ends within 1e-16 of multiples of pi, and tiny ranges across the kink
    # at 0: the areas are about the square of the distance to the kink.
    (3.141592653589793, 3.1415926535897936),
    (3.1415926535897927, 3.141592653589793),
    (355.0, 355.00000000000006),
    (-1e-100, 1e-100),
    (1e-90, 2e-90),
    (-3e-160, 1e-170),
]

# (a, b, n)
SUM_CASES = [
    (0.0, 1.0, 4.0),
    (0.0, 10.0, 1.0),
    (-5.0, 3.0, 1.0),
    (0.0, 3.14159265358979, 1000.0),
    (0.0, 5.0, 2.5),
    (-3.0, 7.0, 12345.5),
    (-0.5, 0.25, 3.0),
    (1.0, 0.0, 4.0),
    (0.0, 1.0, 0.75),
    (0.0, 10.0, 3.0),
    (1e6, 1e6 + 10.0, 1000.0),
    (-1e7, -1e7 + 100.0, 777.25),
    (-2.0, 3.0, 10000.0),
    (-2.0, 3.0, 100000.0),
    (1e6, 1e7, 1000.0),
    (0.0, 100.0, 1e12),
    (-1e4, 2e4, 1e12),
    (0.0, 3.0, 1234567890123.5),
    (1e7, 1e7 + 1.0, 1e12),
    (-3.14159265358979, 3.14159265358979, 999999999999.0),
    # Steps of many half-turns (1e299 for the first): each point's angle needs
    # the reduction by pi of a huge multiple.
    (0.0, 1e300, 2.0),
    (0.0, 1e300, 1000.5),
    (-1e300, -1e299, 12345.0),
    (1e20, 1e21, 2.0),
    (-1e21, -1e20, 2.0),
    (1e24, 2e24, 3.0),
    (1e60, 2e60, 5.0),
    (1e15, 1e16, 10000.0),
    (0.0, 1e4, 1000.0),
    (0.0, 1e10, 54321.0),
    (-7.5e9, 2.5e9, 65536.25),
    # The largest double, and past it by the width.
    (0.0, 1.7976931348623157e308, 2.0),
    (-1.7976931348623157e308, 0.0, 3.0),
    (1.7976931348623155e308, 1.7976931348623157e308, 7.0),
    # Near zero and subnormal: sums far below the smallest double are 0.
    (1e-150, 3e-150, 7.0),
    (-1e-150, 3e-150, 7.5),
    (-0.25, 1e-20, 1000.0),
    (0.0, 2.2250738585072014e-308, 100.0),
    (0.0, 1e-310, 3.0),
    # Every point within 1e-12 of a multiple of pi: the sum is about 1e-15
    # of the width, and must keep its relative accuracy all the same.
    (0.0, 12.566370614359172, 2.0),
    (0.0, 302623.3371349976, 24082.0),
    (-355.0, 355.0, 2.0),
    # Tiny limits, with a point on the kink at 0 and a fractional count.
    (-1e-100, 1e-100, 5.0),
    (1e-90, 2e-90, 2.5),
    # Counts up to 2^53, the most the exact sum takes: across the kink at 0,
    # across one far from it, and one below the top.
    (-1.0, 2.0, 2.0 ** 53),
    (3.0, 3.2, 9e15),
    (0.0, 1.0, 4.6e15),
    (-0.3, 0.7, 2.0 ** 53 - 1),
    # Beyond 2^53, within [-1, 1] only: the two stretches' lengths are no
    # doubles.
    (0.0, 1.0, 1e16),
    (-1.0, 1.0, 1e20),
    (-0.1, 0.3, 1.2e30),
    # Beyond 2^53 far from zero: the walk's counts past 64 bits and its
    # angles on six words.  One kink, 318 of them, 636620, none; up to 2^100;
    # a count just past 2^53 and the largest fractional one below it; a step
    # just above pi, whose angle is 2^-53 of a half-turn.
    (3.0, 4.0, 1e16),
    (0.0, 1000.0, 1e18),
    (-1e6, 1e6, 1e20),
    (1.0, 2.0, 1e30),
    (-5.0, 3.0, 2.0 ** 100),
    (0.0, 1e4, 1.2345678901234569e+23),
    (2.5, 7.0, 2.0 ** 53 + 2),
    (3.0, 10.0, 4503599627370495.5),
    (0.0, 3.6220097290385613e+18, 2.0 ** 60),
]

# (a, b, n): the method's error S - A where it is far below what S and A
# are known to (fine steps, tiny ranges, subnormal and underflowing
# results), with kinks inside cells and overhangs, and a coarse step.
METHOD_CASES = [
    (1.0, 1.00000001, 4e7),
    (0.0, 1e-100, 1000.0),
    (0.0, 1.0, 1e15),
    (0.0, 10.0, 1e6),
    (0.0, 10.0, 12345678.5),
    (3.0, 3.2, 1e9),
    (-3.14159265358979, 3.14159265358979, 999999999999.0),
    (1e8, 1e8 + 3.5, 1e10),
    (-1e-100, 1e-100, 5.0),
    (-1e-100, 3e-100, 77.5),
    (0.0, 1e-78, 10.0),
    (0.5, 6.3, 99999.5),
    (-2.0, 3.0, 100000.0),
    (0.0, 100.0, 50.0),
    (-1.0, 2.0, 2.0 ** 53),
    (3.0, 3.2, 9e15),
    (-0.25, 0.5, 3e17),
    (-0.1, 0.3, 1.2e30),
    (3.0, 4.0, 1e16),
    (0.0, 1000.0, 1e18),
    (1.0, 2.0, 1e30),
    (2.5, 7.0, 2.0 ** 53 + 2),
]

BRUTE_FORCE_LIMIT = 70000


def midpoint_sum(a, b, n):
    return reference_midpoint_sum(a, b, n, BRUTE_FORCE_LIMIT)


def double_double(value):
    hi = float(value)
    return hi, float(value - mpf(hi))


def row(*numbers):
    return "{" + ", ".join(x.hex() if isinstance(x, float) else x for x in numbers) + "},"


def main():
    print("// Generated by tests/reference/exact_values.py (mpmath); do not edit.")
    print("// {a, b, expected hi, expected lo}: the integral of |sin| from a to b.")
    mp.prec = AREA_PRECISION
    print("constexpr area_case area_cases[] = {")
    for a, b in AREA_CASES:
        hi, lo = double_double(area(a, b))
        print(f"    {row(a, b, hi, lo)}  // {a!r}, {b!r}")
    print("};")
    print("// {a, b, n, expected hi, expected lo}: the exact midpoint sum.")
    print("constexpr midpoint_case midpoint_cases[] = {")
    for a, b, n in SUM_CASES:
        # Enough bits for the points' fractions of a half-turn at any size.
        mp.prec = SUM_PRECISION + max(0, int(mp.log(max(abs(a), abs(b), 1.0), 2)))
        if b < a:
            value = -midpoint_sum(-a, -b, n)
        else:
            value = midpoint_sum(a, b, n)
        hi, lo = double_double(value)
        print(f"    {row(a, b, n, hi, lo)}  // {a!r}, {b!r}, {n!r}")
    print("};")
    print("// {a, b, n, expected hi, expected lo}: the method's error S - A.")
    print("constexpr midpoint_case method_error_cases[] = {")
    for a, b, n in METHOD_CASES:
        # S - A is about h^2 / 24 of A: as many bits again below it, and
        # those a tiny x needs in the closed forms' e^(i x).
        h = (b - a) / n
        largest = max(abs(a), abs(b))
        mp.prec = (2 * SUM_PRECISION + max(0, int(mp.log(max(largest, 1.0), 2))) +
                   2 * max(0, -int(mp.log(h, 2))) + max(0, -int(mp.log(largest, 2))))
        value = midpoint_sum(a, b, n) - area(a, b)
        hi, lo = double_double(value)
        print(f"    {row(a, b, n, hi, lo)}  // {a!r}, {b!r}, {n!r}: {mp.nstr(value, 6)}")
    print("};")


if __name__ == "__main__":
    main()
