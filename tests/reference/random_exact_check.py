#!/usr/bin/env python3
"""A longer check, not in the default tests: random limits and counts through
the command line (--json --error) against mpmath.

    /usr/bin/python3 tests/reference/random_exact_check.py build/release/calkowanie 300
    /usr/bin/python3 tests/reference/random_exact_check.py build/release/calkowanie 2000 --wide

The true area and the exact midpoint sum (estimate - rounding) must agree with
mpmath to 1e-15 relative; prints the largest relative errors seen.  With
--wide the limits and widths are drawn across every binade, from the
subnormals to the largest double (huge steps over few points), and the run
takes --exact-sum: its estimate must be within one unit in the last place of
mpmath's exact midpoint sum, and the area within one of the true area (or,
near the subnormals, within 2^-1070).
Runs the program refuses (a range too wide, a step lost in rounding) are
counted and skipped.  The CTest test exact_values_random (label long) runs
the wide form.
"""
import json
import math
import random
import subprocess
import sys

from mpmath import mp, mpf, pi, floor, ceil, cos, sin, fabs

mp.prec = 200


def precision_for(a, b):
    """Bits enough for the fraction of a half-turn at any size of limit, and
    for 1 - cos x, about x^2 / 2, beside the antiderivative's 1 near zero."""
    size = int(mp.log(max(abs(a), abs(b)), 2))
    return 200 + abs(size) * (2 if size < 0 else 1)


def area(a, b):
    def antiderivative(x):
        m = floor(x / pi)
        return 2 * m + 1 - cos(x - m * pi)
    return antiderivative(mpf(b)) - antiderivative(mpf(a))


def exact_sum(a, b, n):
    h = (mpf(b) - mpf(a)) / mpf(n)
    count = int(ceil(mpf(n) - mpf(1) / 2))
    return h * sum(fabs(sin(mpf(a) + (k + mpf(1) / 2) * h)) for k in range(count))


def random_case(rng):
    scale = 10 ** rng.uniform(-3, 7)
    a = rng.choice([-1, 1]) * scale * rng.random()
    b = a + 10 ** rng.uniform(-4, 2.5)
    n = rng.choice([float(rng.randint(1, 3000)), round(rng.uniform(0.6, 3000), 2)])
    return a, b, n


def wide_case(rng):
    largest = 1.7976931348623157e308
    while True:
        a = rng.choice([-1, 1]) * 10 ** rng.uniform(-310, 308)
        width = 10 ** rng.uniform(-310, 308.2)
        b = a + width
        if abs(b) <= largest and b - a <= largest and b > a:
            n = rng.choice([float(rng.randint(1, 400)), round(rng.uniform(0.6, 400), 2)])
            return a, b, n


def ulp(value):
    value = abs(float(value))
    return math.nextafter(value, math.inf) - value


def check_wide(program, count, rng):
    refused = 0
    for _ in range(count):
        a, b, n = wide_case(rng)
        run = subprocess.run([program, "--json", "--error", "--exact-sum", "--", repr(a), repr(b),
                              repr(n)], capture_output=True, text=True)
        if run.returncode == 1:
            refused += 1
            continue
        if run.returncode != 0 or "null" in run.stdout or "nan" in run.stdout:
            print(f"a={a!r} b={b!r} n={n!r}: status {run.returncode}, {run.stdout} {run.stderr}")
            return 1
        got = json.loads(run.stdout)
        mp.prec = precision_for(a, b)
        true_area = area(a, b)
        exact = exact_sum(a, b, n)
        mp.prec = 200
        area_off = abs(mpf(got["area"]) - true_area)
        sum_off = abs(mpf(got["estimate"]) - exact)
        # Near the subnormals a double-double has fewer bits: a few units
        # of the smallest double are allowed there, as in exact_values.hpp.
        if area_off > max(ulp(true_area), 2.0 ** -1070) or sum_off > max(ulp(exact), 2.0 ** -1070):
            print(f"a={a!r} b={b!r} n={n!r}: area {float(area_off):.3g} off, "
                  f"exact sum {float(sum_off):.3g} off")
            return 1
    print(f"{count} cases ({refused} refused): every area and exact sum within an ulp of mpmath (or 2^-1070)")
    return 0


def main():
    program, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(20261215)
    if "--wide" in sys.argv[3:]:
        return check_wide(program, count, rng)
    worst_area = worst_sum = 0.0
    for _ in range(count):
        a, b, n = random_case(rng)
        got = json.loads(subprocess.run([program, "--json", "--error", "--", repr(a), repr(b), repr(n)],
                                        capture_output=True, check=True).stdout)
        true_area = area(a, b)
        exact = exact_sum(a, b, n)
        area_error = float(fabs((mpf(got["area"]) - true_area) / true_area))
        sum_error = float(fabs((mpf(got["estimate"]) - mpf(got["rounding"]) - exact) / exact))
        worst_area = max(worst_area, area_error)
        worst_sum = max(worst_sum, sum_error)
        if area_error > 1e-15 or sum_error > 1e-15:
            print(f"a={a!r} b={b!r} n={n!r}: area {area_error:.2g}, sum {sum_error:.2g}")
            return 1
    print(f"{count} cases: largest relative error of the area {worst_area:.2g}, "
          f"of the exact midpoint sum {worst_sum:.2g}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
