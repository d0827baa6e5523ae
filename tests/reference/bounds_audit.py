#!/usr/bin/env python3
"""An audit of every number and bound the command line reports, against mpmath.

    bounds_audit.py path/to/calkowanie [--cases N] [--seed S] [--replica-limit R]

Random runs across every binade (limits from the subnormals to 1e300),
fractional counts (k + 1/2 among them), ranges where the loop's points drift
(large |x|, steps of a few units of the points' last place), tiny limits
around zero, points near multiples of pi, very fine steps (counts to 2^53)
and tiny ranges with fine steps (counts past 2^53 near zero, for the exact
sum only), counts past 2^53 far from zero (up to 2^100, the exact sum only),
and the cases that once fell short;
each run with --json --error, with --exact-sum, as text, and some with
--tolerance.  The expected values come from mpmath alone:

  the true area   from the antiderivative, split at the multiples of pi;
  the exact sum   the rule's points a + (k + 1/2) h with h = (b - a) / n exact,
                  point by point for a few thousand points, else by the closed
                  form of a sum of sines over each stretch between multiples
                  of pi;
  the estimate    the loop replayed in Python's doubles (x += h rounded as the
                  program rounds it, |sin| correctly rounded from mpmath) where
                  the count is small enough, and its samples counted by the
                  same walk up to a few million points;

each value worked out twice, the second time with 96 more bits, and the two
required to agree far below what is checked.  Then every reported value must
be within its stated accuracy (exact_values.hpp: the area and the exact sum
to 2^-86 of themselves, 2^-1070, and for the sum 2^-190 of N |h|, each
printed value within half a unit of its double; the method's error also to
six digits of itself, down to 2^-1068, and never of the other sign), every
bound must hold (the method's also above the printed method error), the
estimate and the area must print differently wherever they differ as
doubles, and nothing the rule cannot give may be printed with status 0.

Prints the counts, the largest ratio of a value's error to its stated
accuracy, and the spread of |rounding| / rounding bound.  The CTest test
bounds_audit (label long) runs a CI size; by hand, give --cases 20000.
"""
import argparse
import json
import math
import random
import subprocess
import sys
import time

from mpmath import mp, mpf, pi, floor, ceil, sin, fabs

from mpmath_reference import area, midpoint_sum, samples

LARGEST = 1.7976931348623157e308
EXTRA_BITS = 96
DIRECT_POINTS = 2000
MOST_STRETCHES = 4000


# --- mpmath's side -------------------------------------------------------

def precision_for(*values):
    """Bits for the fraction of a half-turn of the largest value to 300 bits."""
    largest = max(abs(v) for v in values)
    size = int(mp.log(largest, 2)) if largest > 0 else 0
    return 320 + max(size, 0)


def area_at(a, b):
    return area(a, b)


def rule_samples(n):
    return samples(n)


def rule_sum_at(a, b, n):
    """The exact midpoint sum, or None when its stretches are too many to sum here."""
    return midpoint_sum(a, b, n, DIRECT_POINTS, MOST_STRETCHES)


def method_error_at(a, b, n):
    """S - A, or None where the sum has too many stretches."""
    exact = rule_sum_at(a, b, n)
    return None if exact is None else exact - area_at(a, b)


def method_precision(precision, h, largest):
    """Bits for S - A to keep 250 of its own (twice checks 200): it is about h^2 / 24 of A, and
    the closed forms' e^(i x) hold a tiny x only below their unit."""
    if not math.isfinite(h) or h <= 0:
        return precision
    below_one = max(0, -math.frexp(largest)[1]) if largest > 0 else 0
    return precision + 300 + 2 * max(0, -math.frexp(h)[1]) + below_one


def twice(function, precision, *arguments):
    """The value at `precision` and at 96 bits more; they must agree."""
    mp.prec = precision
    value = function(*arguments)
    mp.prec = precision + EXTRA_BITS
    again = function(*arguments)
    if value is None:
        return None
    if abs(again - value) > abs(again) * mpf(2) ** -200 + mpf(2) ** -1200:
        raise RuntimeError(f"mpmath disagrees with itself on {function.__name__}{arguments}")
    return again


def abs_sine_double(x):
    """|sin x| correctly rounded to a double (x a double)."""
    mp.prec = 200
    return abs(float(sin(mpf(x))))


def loop_points(a, b, n, most):
    """The loop's points, each x += h rounded as doubles round; None past `most`."""
    h = (b - a) / n
    if not (h > 0):
        return []
    points, x = [], a + h / 2
    while b > x:
        points.append(x)
        if len(points) > most:
            return None
        following = x + h
        if following == x:
            return None
        x = following
    return points


def loop_estimate(a, b, n, points):
    h = (b - a) / n
    s = 0.0
    for x in points:
        s += abs_sine_double(x) * h
    return s


def ulp(value):
    value = abs(float(value))
    return math.nextafter(value, math.inf) - value


# --- the cases -----------------------------------------------------------

def some_count(rng, most):
    kind = rng.random()
    whole = float(rng.randint(1, most))
    if kind < 0.45:
        return whole
    if kind < 0.7:
        return whole + 0.5  # the last midpoint falls on b
    return round(rng.uniform(0.51, most), rng.choice([1, 2, 3]))


def wide_case(rng):
    while True:
        a = rng.choice([-1, 1]) * 10 ** rng.uniform(-310, 308)
        width = 10 ** rng.uniform(-310, 308.2)
        b = a + width
        if abs(b) <= LARGEST and b - a <= LARGEST and b > a:
            return a, b, some_count(rng, 400)


def moderate_case(rng):
    a = rng.choice([-1, 1]) * 10 ** rng.uniform(-3, 7)
    b = a + 10 ** rng.uniform(-4, 3)
    return a, b, some_count(rng, rng.choice([50, 3000, 100000]))


def drift_case(rng):
    """Large |x|, a step of a few units of the points' last place: each
    x += h rounds by a large part of the step."""
    x = rng.choice([-1, 1]) * 10 ** rng.uniform(2, 15)
    spacing = ulp(x)
    h = spacing * 10 ** rng.uniform(-0.2, 3.5)
    # At most a few thousand half-turns, for mpmath's stretches.
    count = max(int(min(10 ** rng.uniform(1.5, 6.3), 3000.0 / h)), 2)
    a = x
    b = a + h * count
    if rng.random() < 0.5:
        count = count + 0.5
    return a, b, float(count)


def tiny_case(rng):
    """Limits near zero, down to the subnormals, often across 0."""
    size = 10 ** rng.uniform(-322, -3)
    a = rng.choice([-1, 0, 1, 1]) * size * rng.random()
    b = a + size * 10 ** rng.uniform(-6, 0.3)
    return a, b, some_count(rng, 300)


def fine_case(rng):
    """Very fine steps (down to 1e-16 of the width), where S - A is far below
    what S and A are known to: only --exact-sum runs them (the loop would
    take too long), and the method error must keep six digits of itself."""
    a = rng.choice([-1, 1]) * 10 ** rng.uniform(-3, 8) * rng.choice([0, 1, 1, 1])
    width = 10 ** rng.uniform(-9, 0.6)
    b = a + width
    if not b > a:
        b = math.nextafter(a, math.inf)
    n = float(round(10 ** rng.uniform(3, 15.95)))  # up to 2^53, the exact sum's most
    if rng.random() < 0.3:
        n += 0.5
    return a, b, n


def tiny_fine_case(rng):
    """Tiny ranges near zero with fine steps: the steps reach the subnormals
    and S - A lies among them or below the smallest double."""
    size = 10 ** rng.uniform(-200, -3)
    a = rng.choice([-1, 0, 1]) * size * rng.random()
    b = a + size * 10 ** rng.uniform(-3, 0.3)
    n = float(round(10 ** rng.uniform(2, 15)))
    if rng.random() < 0.3:
        n += 0.5
    elif rng.random() < 0.3:
        n = float(10 ** rng.uniform(16, 30))  # past 2^53: only --exact-sum, near zero
    return a, b, n


def far_fine_case(rng):
    """Counts past 2^53, up to 2^100, on ranges not within [-1, 1]: the exact
    sum's walk counts past 64 bits and takes its angles on six words; a few
    hundred half-turns at most, for mpmath's stretches."""
    a = rng.choice([-1, 1]) * 10 ** rng.uniform(0, 8)
    b = a + 10 ** rng.uniform(-9, 3)
    if not b > a:
        b = math.nextafter(a, math.inf)
    n = float(min(round(10 ** rng.uniform(15.96, 30.1)), 2 ** 100))
    return a, b, n


def near_pi_case(rng):
    """Points near multiples of pi: a step near a whole number of half-turns."""
    mp.prec = 200
    m = rng.randint(1, 400)
    start = rng.choice([0, rng.randint(-50, 50)])
    a = float(mpf(start) * pi) if start else 0.0
    n = float(rng.randint(1, 30))
    if rng.random() < 0.3:
        n = float(rng.randint(1000, 30000))
    b = a + float(mpf(m) * pi * n / rng.choice([1, 2, 4, 1000003]))
    if not b > a:
        b = a + 1.0
    return a, b, n


# The runs that once fell short, beside the random ones.
KNOWN = [
    (76553370.15629871, 76553370.15768196, 6876.0),
    (309.4048346591379, 309.4049552166817, 212875418.0),
    (230.06734920072404, 230.06767942879725, 2230721.0),
    (1e-90, 2e-90, 2.5),
    (-1e-100, 1e-100, 5.0),
    (0.0, 12.566370614359172, 2.0),
    (0.0, 302623.3371349976, 24082.0),
    (0.002067747872088631, 0.10120869122153876, 2299.0),
    (0.0, 7.691471781730639, 42305369.01682487),
    (-3.0, -6.698892e-01, 0.5),
    (830195647564644.6, 830195647564644.8, 1.0),
    (0.0, 1.0, 0.5),
    (0.0, 2.2250738585072014e-308, 100.0),
    # S - A far below what S and A are known to (issue of the noisy method
    # error): mpmath gives 2.19133e-41, 2.08333e-408 (below every double),
    # 1.91541e-32.
    (1.0, 1.00000001, 4e7),
    (0.0, 1e-100, 1000.0),
    (0.0, 1.0, 1e15),
    # Past 2^53 far from zero, once refused as out of the exact sum's reach:
    # mpmath gives S = 0.356363882535942628 and 636.437620923709297.
    (3.0, 4.0, 1e16),
    (0.0, 1000.0, 1e18),
]

MAKERS = [wide_case, moderate_case, drift_case, tiny_case, near_pi_case, fine_case,
          tiny_fine_case, far_fine_case]

# Above this many samples only --exact-sum runs: the loop would take long.
MOST_LOOP_SAMPLES = 10 ** 7


# --- running the program -------------------------------------------------

def run(program, *arguments):
    done = subprocess.run([program, *arguments], capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


def number_texts(text):
    """The estimate's and the area's texts from a text --error report."""
    found = {}
    for line in text.splitlines():
        label, _, value = line.partition(":")
        found[label.strip()] = value.strip()
    return found.get("przyblizenie"), found.get("pole dokladne")


class audit:
    def __init__(self, program, replica_limit):
        self.program = program
        self.replica_limit = replica_limit
        self.failures = []
        self.worst = {}      # value name -> largest error / stated accuracy
        self.ratios = {}     # kind of case -> |rounding| / rounding bound of its loop runs
        self.kind = "known"
        self.counts = {"runs": 0, "refused": 0, "replayed": 0, "skipped": 0, "tolerance": 0}

    def fail(self, case, what):
        self.failures.append(f"{case}: {what}")

    def within(self, case, name, got, expected, accuracy):
        """got (a printed double) within `accuracy` of the exact `expected`,
        and half a unit of its own double."""
        allowed = mpf(accuracy) + mpf(ulp(got)) / 2
        error = fabs(mpf(got) - expected)
        ratio = float(error / allowed) if allowed > 0 else (0.0 if error == 0 else math.inf)
        # What is left beyond the printed double's own rounding, against the
        # stated accuracy of the value it was rounded from.
        beyond = max(error - mpf(ulp(got)) / 2, mpf(0))
        excess = float(beyond / accuracy) if accuracy > 0 else 0.0
        self.worst[name] = max(self.worst.get(name, 0.0), excess)
        if ratio > 1.0:
            self.fail(case, f"{name} {got!r} is {float(error):.3g} from {float(expected):.17g}, "
                            f"more than {float(allowed):.3g}")

    def holds(self, case, name, bound, value):
        if not fabs(value) <= mpf(bound):
            self.fail(case, f"{name} {bound!r} below {float(fabs(value)):.6g}")

    def check(self, a, b, n):
        case = f"{a!r} {b!r} {n!r}"
        arguments = ["--", repr(a), repr(b), repr(n)]
        h = (b - a) / n
        no_rule_sample = a != b and not n > 0.5
        no_loop_sample = a != b and not no_rule_sample and not (b > a + h / 2)
        with_loop = n <= MOST_LOOP_SAMPLES
        status, out, err = (run(self.program, "--json", "--error", *arguments) if with_loop
                            else (1, "", "--exact-sum"))
        exact_status, exact_out, exact_err = run(self.program, "--json", "--error", "--exact-sum",
                                                 *arguments)
        if no_rule_sample:
            for s in (status, exact_status):
                if s != 1:
                    self.fail(case, f"the rule has no sample, yet status {s}")
            self.counts["refused"] += 1
            return
        if no_loop_sample:
            if status != 1 or "--exact-sum" not in err:
                self.fail(case, f"the loop has no sample, yet status {status}: {err.strip()}")
        if status == 1 and exact_status == 1:
            self.counts["refused"] += 1  # a stalled step, or too wide a range
            return
        # Enough bits, too, for the closed forms' e^(i h) - 1 at fine steps.
        precision = method_precision(precision_for(a, b, h if math.isfinite(h) else 1.0), h,
                                     max(abs(a), abs(b)))
        true_area = twice(area_at, precision, a, b)
        exact = twice(rule_sum_at, precision, a, b, n)
        if exact is None:
            self.counts["skipped"] += 1
            return
        method = twice(method_error_at, precision, a, b, n)
        mp.prec = precision + EXTRA_BITS
        self.counts["runs"] += 1
        count = rule_samples(n) if a != b else 0
        area_accuracy = fabs(true_area) * mpf(2) ** -86 + mpf(2) ** -1070
        sum_accuracy = fabs(exact) * mpf(2) ** -86 + mpf(2) ** -1070
        if max(abs(a), abs(b)) > 1:
            sum_accuracy += count * fabs((mpf(b) - mpf(a)) / mpf(n)) * mpf(2) ** -190
        if status == 0:
            got = json.loads(out)
            self.check_report(case, a, b, n, got, true_area, exact, method, area_accuracy,
                              sum_accuracy, exact_sum=False)
            self.check_text(case, arguments, got)
        if exact_status != 0:
            self.fail(case, f"--exact-sum refused: {exact_err.strip()}")
        else:
            self.check_report(case, a, b, n, json.loads(exact_out), true_area, exact, method,
                              area_accuracy, sum_accuracy, exact_sum=True)

    def check_report(self, case, a, b, n, got, true_area, exact, method, area_accuracy,
                     sum_accuracy, exact_sum):
        case = case + (" --exact-sum" if exact_sum else "")
        estimate = got["estimate"]
        count = rule_samples(n) if a != b else 0  # a range of width 0 has no subintervals
        self.within(case, "area", got["area"], true_area, area_accuracy)
        self.within(case, "error", got["error"], mpf(estimate) - true_area, area_accuracy)
        if "relative_error" in got:
            relative = (mpf(estimate) - true_area) / true_area
            accuracy = area_accuracy * (fabs(relative) + 1) / fabs(true_area) * 2
            self.within(case, "relative_error", got["relative_error"], relative, accuracy)
        elif float(true_area) != 0:
            self.fail(case, "no relative error for an area that is no 0")
        self.within(case, "method_error", got["method_error"], method,
                    area_accuracy + sum_accuracy)
        # A number of its own: six digits of itself, down to a few units of
        # the smallest double, and never of the other sign.
        self.within(case, "method_error (six digits)", got["method_error"], method,
                    fabs(method) * mpf(10) ** -6 + mpf(2) ** -1068)
        if got["method_error"] * method < 0:
            self.fail(case, f"method_error {got['method_error']!r} where S - A is "
                            f"{float(method):.6g}")
        self.within(case, "rounding", got["rounding"], mpf(estimate) - exact, sum_accuracy)
        for key in ("method_error_bound", "rounding_bound", "curvature_bound", "kink_bound",
                    "samples"):
            if not got.get(key, math.inf) < LARGEST:
                self.fail(case, f"{key} is {got.get(key, 'left out')!r}")
                return
        self.holds(case, "method_error_bound", got["method_error_bound"], method)
        self.holds(case, "method_error_bound", got["method_error_bound"], got["method_error"])
        self.holds(case, "rounding_bound", got["rounding_bound"], mpf(estimate) - exact)
        if got["rule_samples"] != count:
            self.fail(case, f"rule_samples {got['rule_samples']} where the rule has {count}")
        if a != b:
            h = (mpf(b) - mpf(a)) / mpf(n)
            c = mpf(a) + count * h
            kinks = int(ceil(c / pi)) - 1 - int(floor(mpf(a) / pi))
            if kinks < 2 ** 50 and got["kink_count"] != max(kinks, 0):
                self.fail(case, f"kink_count {got['kink_count']} where there are {kinks}")
            if count != n:
                overhang = area_at(b, c) if c >= b else -area_at(c, b)
                self.within(case, "overhang", got["overhang"], overhang,
                            fabs(overhang) * mpf(2) ** -86 + mpf(2) ** -1070)
        if exact_sum:
            self.within(case, "exact sum", estimate, exact, sum_accuracy)
            if got["samples"] != count:
                self.fail(case, f"--exact-sum over {got['samples']} samples, not {count}")
            return
        bound = got["rounding_bound"]
        rounding = fabs(mpf(estimate) - exact)
        if bound > 0:
            self.ratios.setdefault(self.kind, []).append(float(rounding / bound))
        points = loop_points(a, b, n, max(self.replica_limit, 3_000_000))
        if points is not None:
            if got["samples"] != len(points):
                self.fail(case, f"samples {got['samples']} where the loop takes {len(points)}")
            if len(points) <= self.replica_limit:
                self.counts["replayed"] += 1
                replayed = loop_estimate(a, b, n, points)
                if replayed != estimate:
                    self.fail(case, f"estimate {estimate!r} where the loop gives {replayed!r}")

    def check_text(self, case, arguments, got):
        status, out, _ = run(self.program, "--error", *arguments)
        if status != 0:
            self.fail(case, f"the text report ends with status {status}")
            return
        estimate_text, area_text = number_texts(out)
        if got["estimate"] != got["area"] and estimate_text == area_text:
            self.fail(case, f"the estimate and the area both print as {estimate_text}")

    def check_tolerance(self, a, b, tolerance):
        case = f"--tolerance {tolerance!r} {a!r} {b!r}"
        status, out, err = run(self.program, "--json", "--error", "--tolerance", repr(tolerance),
                               "--", repr(a), repr(b))
        if status != 0:
            if "nieosiagalna" not in err and "dobe" not in err:
                self.fail(case, f"status {status}: {err.strip()}")
            return
        self.counts["tolerance"] += 1
        got = json.loads(out)
        mp.prec = precision_for(a, b) + EXTRA_BITS
        error = fabs(mpf(got["estimate"]) - area_at(a, b))
        if not error <= tolerance:
            self.fail(case, f"error {float(error):.3g} above the tolerance")
        if not (error <= got["error_bound"] <= tolerance):
            self.fail(case, f"error {float(error):.3g}, bound {got['error_bound']!r}")

    def report(self, seconds):
        print(f"{self.counts['runs']} runs checked ({self.counts['replayed']} loops replayed), "
              f"{self.counts['refused']} refused as they should be, {self.counts['skipped']} "
              f"skipped (too many stretches for mpmath), {self.counts['tolerance']} tolerance "
              f"runs; {seconds:.0f} s")
        print("  every value within its accuracy and half a unit of its double; the largest error"
              " beyond that half unit, over the stated accuracy:")
        for name, ratio in sorted(self.worst.items()):
            print(f"    {name}: {ratio:.3g}")
        for kind, ratios in sorted(self.ratios.items()):
            ratios = sorted(ratios)
            pick = [ratios[min(int(q * len(ratios)), len(ratios) - 1)] for q in
                    (0.1, 0.5, 0.9)]
            print(f"  |rounding| / rounding bound, {kind} ({len(ratios)} runs): 10% {pick[0]:.3g},"
                  f" median {pick[1]:.3g}, 90% {pick[2]:.3g}, largest {ratios[-1]:.3g}")
        for failure in self.failures[:40]:
            print("FAIL", failure)
        print(f"{len(self.failures)} failures")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--seed", type=int, default=20261216)
    parser.add_argument("--replica-limit", type=int, default=2000,
                        help="replay the loop in Python up to this many samples")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    checker = audit(args.program, args.replica_limit)
    started = time.time()
    for a, b, n in KNOWN:
        checker.check(a, b, n)
    for i in range(args.cases):
        maker = MAKERS[i % len(MAKERS)]
        checker.kind = maker.__name__.replace("_case", "")
        checker.check(*maker(rng))
    for _ in range(max(args.cases // 20, 5)):
        a = rng.choice([-1, 1]) * 10 ** rng.uniform(-3, 7)
        checker.check_tolerance(a, a + 10 ** rng.uniform(-3, 2), 10 ** rng.uniform(-12, -2))
    checker.report(time.time() - started)
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
