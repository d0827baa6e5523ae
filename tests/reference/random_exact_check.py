#!/usr/bin/env python3
"""A longer check, not in the default tests: random limits and counts through
the command line (--json --error) against mpmath.

    /usr/bin/python3 tests/reference/random_exact_check.py build/release/calkowanie 300

The true area and the exact midpoint sum (estimate - rounding) must agree with
mpmath to 1e-15 relative; prints the largest relative errors seen.
"""
import json
import random
import subprocess
import sys

from mpmath import mp, mpf, pi, floor, ceil, cos, sin, fabs

mp.prec = 200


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


def main():
    program, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(20261215)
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
