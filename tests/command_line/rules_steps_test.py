#!/usr/bin/env python3
"""--rules and --steps held against mpmath and against the loop replayed in
Python's own doubles (IEEE binary64, the same operations in the same order).

    rules_steps_test.py path/to/calkowanie [RUNS [SEED]]

RUNS (25) is how many runs of every magnitude to add to the fixed ones.

--json --rules: each rule's value within a unit in the last place of the
exact rule (tests/reference/rule_values.py's mpmath sums), its error within
its accuracy of value - area, the true error within its bound, and a count a
rule cannot take refused with a reason.  --json --steps: h, x_0 and every row
kept are the loop's own doubles, |sin x_k| correctly rounded (mpmath), the
left-out rows counted, and the last sum the estimate, bit for bit.  --table
--json --rules: each rule's ratio of successive errors.
"""
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))

from mpmath import mp, mpf, sin, fabs  # noqa: E402

from mpmath_reference import area  # noqa: E402
from rule_values import rules as reference_rules  # noqa: E402

KEYS = ["left", "right", "midpoint", "trapezoid", "simpson"]
ROWS_EACH_END = 10

FIXED = [
    (0.0, 1.0, 4.0),
    (0.0, math.pi, 8.0),
    (0.0, 10.0, 7.0),
    (0.0, 10.0, 7.5),
    (-1.0, 1.0, 10.0),
    (1e6, 1e6 + 10.0, 1000.0),
    (0.0, 100.0, 1e12),
    (0.5, 0.75, 0.8),
]


def run(program, *args):
    done = subprocess.run([program, *args], capture_output=True, text=True, timeout=120,
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise AssertionError(f"{args}: status {done.returncode}: {done.stderr}")
    return json.loads(done.stdout)


def ulp(x):
    return math.ulp(abs(x))


def abs_sine(x):
    """|sin x| correctly rounded (to nearest) for a double x."""
    mp.prec = 200 + max(0, int(math.log2(max(abs(x), 1.0))))
    return float(fabs(sin(mpf(x))))


def check_rules(case, got, failures):
    a, b, n = case
    # Bits for the points' fractions of a half-turn at any size, and for
    # steps far below 1: the closed form's e^(i h) - 1 and an error that is
    # h^2 or h^4 of the value need about as many bits again as 1/h has.
    tiny_step = max(0, -int(math.log2((b - a) / n)))
    mp.prec = 300 + max(0, int(math.log2(max(abs(a), abs(b), 1.0)))) + 4 * tiny_step
    expected = reference_rules(a, b, n)
    true_area = area(a, b)
    for key, value in zip(KEYS, expected):
        entry = got["rules"][key]
        where = f"{case} {key}"
        if value is None:
            if "reason" not in entry or "value" in entry:
                failures.append(f"{where}: not refused: {entry}")
            continue
        if "value" not in entry:
            failures.append(f"{where}: refused: {entry}")
            continue
        exact = float(value)
        if abs(entry["value"] - exact) > ulp(exact):
            failures.append(f"{where}: value {entry['value']!r}, mpmath {exact!r}")
        true_error = value - true_area
        accuracy = 2.0 ** -80 * max(abs(exact), 1e-300) + 2.0 ** -1060
        if abs(mpf(entry["error"]) - true_error) > accuracy + ulp(float(true_error)):
            failures.append(f"{where}: error {entry['error']!r}, mpmath {float(true_error)!r}")
        if not abs(true_error) <= entry["error_bound"]:
            failures.append(f"{where}: |error| {float(abs(true_error))!r} over its bound "
                            f"{entry['error_bound']!r}")


def replay(a, b, n):
    """The loop of calkowanie.hpp, in Python doubles: every row, and the sum."""
    h = (b - a) / n
    s = 0.0
    x = a + h / 2
    rows = []
    k = 0
    while b > x:
        f = abs_sine(x)
        term = f * h
        s += term
        rows.append({"k": k, "x": x, "f": f, "term": term, "sum": s})
        x += h
        k += 1
    return h, rows, s


def check_steps(case, got, failures):
    a, b, n = case
    h, rows, s = replay(a, b, n)
    if got["step"] != h or got["first_point"] != a + h / 2:
        failures.append(f"{case}: h or x_0 is not the loop's")
    kept = rows if len(rows) <= 2 * ROWS_EACH_END else \
        rows[:ROWS_EACH_END] + rows[-ROWS_EACH_END:]
    if got["steps"] != kept:
        failures.append(f"{case}: rows differ from the loop's")
    if got["steps_left_out"] != len(rows) - len(kept):
        failures.append(f"{case}: left out {got['steps_left_out']}, not {len(rows) - len(kept)}")
    if got["estimate"] != s or (kept and kept[-1]["sum"] != got["estimate"]):
        failures.append(f"{case}: last sum {s!r} is not the estimate {got['estimate']!r}")


def check_table(program, failures):
    got = run(program, "--table", "--json", "--rules", "0", "3.141592653589793", "1000")
    for key, order in [("trapezoid", 2), ("midpoint", 2), ("simpson", 4), ("left", 2)]:
        # On [0, pi] f(0) = f(pi) = 0: the left sum is the trapezoid rule.
        ratio = got[-1]["rules"][key].get("ratio")
        if ratio is None or abs(ratio / 10 ** order - 1) > 0.01:
            failures.append(f"table: {key} ratio {ratio}, not near 10^{order}")
    if "ratio" in got[1]["rules"]["simpson"] or "reason" not in got[0]["rules"]["simpson"]:
        failures.append("table: Simpson's rule at n = 1 not refused, or a ratio beside it")


def magnitude_cases(generator, count):
    """Runs of every magnitude for the rules alone (with --exact-sum, no
    loop): limits from 1e-300 to 1e12, widths down to a few units of their
    last place, counts to 10^9, even and odd."""
    cases = []
    for _ in range(count):
        scale = 10.0 ** generator.uniform(-300, 12)
        a = generator.choice([-1, 1]) * scale * generator.uniform(0.1, 1.0)
        width = abs(a) * 10.0 ** generator.uniform(-12, 1) if a != 0 else scale
        width = min(width, 3e3)
        b = a + width
        if not b > a:
            continue
        n = float(round(10.0 ** generator.uniform(0, 9)))
        cases.append((a, b, n + generator.choice([0.0, 1.0])))
    return cases


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    generator = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 34)
    cases = list(FIXED)
    for _ in range(30):
        a = generator.uniform(-50.0, 50.0)
        cases.append((a, a + generator.uniform(0.01, 30.0), float(generator.randint(1, 400))))
    walked = len(cases)
    cases += magnitude_cases(generator, runs)
    failures = []
    for i, case in enumerate(cases):
        a, b, n = case
        # A long run, or one whose step vanishes beside its points, is left
        # to the exact sum: the rules do not need the loop.
        steps = i < walked and n <= 1e5
        got = run(program, "--json", "--rules", "--steps" if steps else "--exact-sum",
                  repr(a), repr(b), repr(n))
        check_rules(case, got, failures)
        if steps:
            check_steps(case, got, failures)
    check_table(program, failures)
    for line in failures:
        print(line)
    print(f"{len(cases)} runs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
