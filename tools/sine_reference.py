"""|sin x| rounded to the nearest double, from mpmath: the reference the sine
tests compare with.  Shared by gen_sine_cases.py (the committed fixtures) and
sine_random_check.py (the long randomized comparison).

mpmath evaluates sin x at the working precision however large x is (it
raises its own precision by the exponent of x for the reduction).  The value
is rounded to a double exactly, on its integer mantissa (subnormals
included), and only once the value is far
enough from a rounding midpoint that its error cannot move it across:
otherwise the precision doubles (the reference's own Ziv loop).
"""
import math
from fractions import Fraction

import mpmath
from mpmath import mpf
from mpmath.libmp import from_float, mpf_abs, mpf_sin, round_nearest

START_PRECISION = 320


def exact_fraction(value):
    """The mpf `value` as an exact fraction."""
    sign, man, exp, _ = value._mpf_
    result = Fraction(man) * (Fraction(2) ** exp)
    return -result if sign else result


def round_to_double(value):
    """(the double nearest the value >= 0 given as an mpmath tuple (sign,
    man, exp, bc), ties to even; the distance of value from the nearest
    rounding midpoint in units of 2^exp; that distance in ulps)."""
    _, man, exp, bc = value
    if man == 0:
        return 0.0, None, 0.5
    quantum = max(exp + bc - 1 - 52, -1074)   # ulp of the binade of value
    shift = quantum - exp
    if shift <= 0:
        return math.ldexp(man, exp), None, 0.5
    n, rest = man >> shift, man & ((1 << shift) - 1)
    half = 1 << (shift - 1)
    if rest > half or (rest == half and n & 1):
        n += 1
    margin = abs(rest - half)
    return math.ldexp(n, quantum), margin, margin / (1 << shift)


def abs_sine(x, precision=START_PRECISION):
    """(the double nearest |sin x|, its distance to a midpoint in ulps) for
    a finite double x."""
    while True:
        value = mpf_abs(mpf_sin(from_float(x), precision, round_nearest))
        nearest, margin, distance = round_to_double(value)
        # mpmath's sin is good to about its precision; 40 bits to spare.
        if margin is None or margin > value[1] >> (precision - 40):
            return nearest, distance
        precision *= 2


def reduce_half_pi(x, precision=START_PRECISION):
    """(k mod 4, x - k pi/2 as an exact fraction to `precision` bits) for the
    integer k nearest x / (pi/2)."""
    # pi must carry the exponent of x on top of the bits wanted.
    _, exponent = mpmath.frexp(x) if x != 0 else (0, 0)
    with mpmath.workprec(precision + max(int(exponent), 0) + 64):
        half_pi = mpmath.pi / 2
        k = int(mpmath.nint(mpf(x) / half_pi))
        remainder = mpf(x) - k * half_pi
    with mpmath.workprec(precision):
        return k % 4, exact_fraction(+remainder)
