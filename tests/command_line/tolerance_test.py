#!/usr/bin/env python3
"""--tolerance keeps its promise: every estimate it prints is within T of the
true area (mpmath, 300 bits), and a T that cannot be met is refused with
status 1 and one line naming the least error and --exact-sum.

    tolerance_test.py path/to/calkowanie
"""
import json
import subprocess
import sys

from mpmath import mp, mpf, pi, floor, cos

mp.prec = 300

# (a, b, T, with --exact-sum, met): "met" is what the bounds allow.  The
# loop's rounding bound before the run (rounding_bound.cpp) falls to its least
# near where the rule's bound meets it: about 7.5e-10 on [0, 10] and on
# [-3, 7], 7.6e-11 on [0, pi], 8.2e-7 on [1e6, 1e6 + 10] (the points' spacing
# there is 1.2e-10, and their drift is bounded stretch by stretch); the
# exact sum's is half a unit in the last place of the area (4.4e-16 on
# [0, 10]).
CASES = [
    (0.0, 10.0, 1e-6, False, True),
    (0.0, 10.0, 1e-8, False, True),
    (0.0, 10.0, 1e-9, False, True),
    (0.0, 10.0, 1e-12, False, False),
    (0.0, 10.0, 1e-20, False, False),
    (0.0, 10.0, 1e-12, True, True),
    (0.0, 10.0, 1e-15, True, True),
    (0.0, 10.0, 3e-16, True, False),
    (0.0, 10.0, 1e-20, True, False),
    (-3.0, 7.0, 1e-9, False, True),
    (-3.0, 7.0, 5e-10, False, False),
    (0.0, 3.14159265358979, 1e-10, False, True),
    (0.0, 3.14159265358979, 1e-14, True, True),
    (1e6, 1e6 + 10.0, 1e-6, False, True),
    (1e6, 1e6 + 10.0, 5e-7, False, False),
    (1e6, 1e6 + 10.0, 1e-12, True, True),
    (0.0, 1e6, 1e-3, True, True),
    (0.0, 1.0, 10.0, False, True),
    (-1e-3, 2e-3, 1e-12, False, True),
    # Drift: the loop's points wander from the rule's as x grows.
    (76553370.15629871, 76553370.15768196, 1e-8, False, True),
    (309.4048346591379, 309.4049552166817, 1e-12, False, True),
]

def area(a, b):
    def antiderivative(x):
        m = floor(x / pi)
        return 2 * m + 1 - cos(x - m * pi)
    return antiderivative(mpf(b)) - antiderivative(mpf(a))


def main():
    program = sys.argv[1]
    failures = []
    for a, b, tolerance, exact, met in CASES:
        args = [program, "--json", "--tolerance", repr(tolerance)]
        if exact:
            args.append("--exact-sum")
        args += ["--", repr(a), repr(b)]
        # A refusal must not run the loop: the timeout only guards a hang.
        run = subprocess.run(args, capture_output=True, text=True, timeout=120)
        name = " ".join(args[1:])
        if met:
            if run.returncode != 0:
                failures.append(f"{name}: status {run.returncode}, {run.stderr.strip()}")
                continue
            result = json.loads(run.stdout)
            error = abs(mpf(result["estimate"]) - area(a, b))
            if error > tolerance:
                failures.append(f"{name}: error {float(error):.3g} above the tolerance")
            # The bound the count was chosen by holds, and meets T.
            if not (error <= result["error_bound"] <= tolerance):
                failures.append(f"{name}: error {float(error):.3g}, bound "
                                f"{result['error_bound']:.3g}, tolerance {tolerance:.3g}")
        else:
            lines = run.stderr.splitlines()
            if run.returncode != 1 or run.stdout or len(lines) != 1 or "nieosiagalna" not in lines[0]:
                failures.append(f"{name}: not refused as it should be: {run.returncode} {run.stderr!r}")
            elif not exact and "--exact-sum" not in lines[0]:
                failures.append(f"{name}: the refusal does not point to --exact-sum")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
