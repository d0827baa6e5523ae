#!/usr/bin/env python3
"""Writes the expected standard output of the command-line cases with numbers.

    /usr/bin/python3 tests/reference/command_line_numbers.py tests/command_line

The estimate is the loop that calkowanie documents, run here in Python's
doubles with |sin x| correctly rounded (mpmath's sine rounded to a double, as
`funkcja` gives it); the exact values come from mpmath.  Their difference, the loop's rounding, is
therefore known independently of the program.
"""
import math
import pathlib
import sys

from mpmath import mp, mpf, pi, floor, ceil, sin, fabs, sqrt

from mpmath_reference import area, samples

mp.prec = 300

LABEL_WIDTH = 30


def loop_points(a, b, n):
    """The loop's own points, each x += h rounded as doubles round."""
    h = (b - a) / n
    points, x = [], a + h / 2
    while b > x:
        points.append(x)
        x += h
    return points


def loop(a, b, n):
    h = (b - a) / n
    s = 0.0
    for x in loop_points(a, b, n):
        s += abs(float(sin(mpf(x)))) * h
    return s


def loop_exact_sum(a, b, n):
    """T: h' times the sum of |sin| over the loop's points, in real arithmetic."""
    h = (b - a) / n
    return mpf(h) * sum(fabs(sin(mpf(x))) for x in loop_points(a, b, n))


# Bounds are worked out in doubles and rounded up, as src/exact/rounded_up.hpp
# describes: a sum steps one double up (unless it is subnormal, and exact), a
# product of fractions in [1/2, 1) is raised by 2^-48 and scaled back.
def next_up(x):
    return math.nextafter(x, math.inf)


def sum_up(a, b):
    s = a + b
    return s if s < 2.0 ** -1022 else next_up(s)


def product_up(*factors):
    fraction, exponent = 1.0, 0
    for factor in factors:
        if factor == 0.0:
            return 0.0
        m, e = math.frexp(factor)
        fraction *= m
        exponent += e
    raised = math.ldexp(fraction * (1.0 + 2.0 ** -48), exponent)
    return next_up(raised) if raised < 2.0 ** -1022 else raised


def magnitude_up(value, relative, absolute):
    return sum_up(abs(float(value)) * (1.0 + relative), absolute)


def exact_sum(a, b, n):
    h = (mpf(b) - mpf(a)) / mpf(n)
    return h * sum(fabs(sin(mpf(a) + (k + mpf(1) / 2) * h)) for k in range(samples(n)))


def method_bound(a, b, n):
    """The rule's bound of src/exact/error_bound.cpp, each part rounded up:
    (c - a) h^2 / 24 and kinks h^2 / 4, each at most c - a, and
    |integral from b to c|.  Returns the total, the curvature and kink
    parts, the kinks and the overhang."""
    h = (mpf(b) - mpf(a)) / mpf(n)
    c = mpf(a) + samples(n) * h
    step = magnitude_up(h, 2.0 ** -100, 2.0 ** -1072)
    exact_width = samples(n) == n and float(c - mpf(a)) == c - mpf(a)
    width = float(c - mpf(a)) if exact_width else magnitude_up(c - mpf(a), 2.0 ** -100, 2.0 ** -1072)
    kinks = int(ceil(c / pi)) - 1 - int(floor(mpf(a) / pi))
    curvature = min(product_up(width, step, step, next_up(1.0 / 24.0)), width)
    kink_part = min(product_up(float(kinks), step, step, 0.25), width)
    overhang = area(b, c) if samples(n) != n else mpf(0)
    overhang_up = magnitude_up(overhang, 2.0 ** -80, 2.0 ** -1069) if overhang != 0 else 0.0
    total = sum_up(sum_up(min(sum_up(curvature, kink_part), width), overhang_up), 0.0)
    return total, curvature, kink_part, kinks, overhang


def bound(a, b, n):
    total, _, _, _, overhang = method_bound(a, b, n)
    return total, overhang


def accuracy_of(value, count, step, near_zero):
    placement = 0.0 if near_zero else product_up(float(count), abs(step), 2.0 ** -180)
    return sum_up(sum_up(product_up(abs(float(value)), 2.0 ** -80), placement), 2.0 ** -1068)


def rounding_bound(a, b, n, exact, estimate=None):
    """The bound on the loop's rounding, from its derivation (the comment of
    src/exact/rounding_bound.cpp), in doubles rounded up: (N - 1) u E for
    the additions, (2u + u^2) T for the sines and products, the subnormal
    products, |T - S| and the accuracies of T and S, with T the sum over the
    loop's own points, N of them."""
    h = (b - a) / n
    points = loop_points(a, b, n)
    count = float(len(points))
    if estimate is None:
        estimate = loop(a, b, n)
    loop_sum = loop_exact_sum(a, b, n)
    difference = magnitude_up(loop_sum - exact, 2.0 ** -100, 0.0)
    near_zero = max(abs(a), abs(b)) <= 1.0
    accuracy = sum_up(accuracy_of(loop_sum, count, h, near_zero),
                      accuracy_of(exact, samples(n), h, near_zero))
    subnormal_factor = sum_up(1.0, product_up(h, 1.0 + 2.0 ** -52))
    float_part = sum_up(
        sum_up(product_up(max(count - 1.0, 0.0), 2.0 ** -53, abs(estimate)),
               product_up(2.0 ** -52 + 2.0 ** -104, sum_up(abs(float(loop_sum)), accuracy))),
        product_up(count, 2.0 ** -1074, 0.5, subnormal_factor))
    return sum_up(sum_up(float_part, difference), accuracy)


def exact_sum_rounding_bound(exact):
    value = abs(float(exact))
    half_unit = (next_up(value) - value) * 0.5
    return sum_up(half_unit, sum_up(product_up(value, 2.0 ** -80), 2.0 ** -1068))


def g(value, digits=6):
    # Values below every double are 0, never -0 (exact_values.hpp).
    return "%.*g" % (digits, float(value) + 0.0)


def exactly(value, digits):
    """--digits D: D significant digits, trailing zeros kept."""
    return ("%#.*g" % (digits, float(value))).rstrip(".")


def apart(estimate, true_area):
    """The default digits in --error and --table: the fewest from 6 on from
    which the estimate and the true area (as a double) differ at every count
    of digits up to 17, and one more."""
    if float(estimate) == float(true_area):
        return 6
    for digits in range(6, 18):
        if all(g(estimate, d) != g(true_area, d) for d in range(digits, 18)):
            return min(digits + 1, 17)
    return 17


def line(label, value):
    head = label + ":"
    return head + " " * max(LABEL_WIDTH - len(head), 1) + value + "\n"


def error_report(a, b, n, digits=None, exact_only=False):
    """exact_only: --exact-sum, whose estimate is the exact sum rounded once
    and whose rounding is bounded by one unit in the last place."""
    true_area = area(a, b)
    exact = exact_sum(a, b, n)
    estimate = float(exact) if exact_only else loop(a, b, n)
    total_bound, overhang = bound(a, b, n)
    if digits is None:
        def f(value):
            return g(value)
        shown = apart(estimate, true_area)
        text = line("przyblizenie", g(estimate, shown))
        text += line("pole dokladne", g(true_area, shown))
    else:
        def f(value):
            return exactly(value, digits)
        text = line("przyblizenie", f(estimate))
        text += line("pole dokladne", f(true_area))
    text += line("blad bezwzgledny", f(mpf(estimate) - true_area))
    text += line("blad wzgledny", "-" if float(true_area) == 0 else
                 f((mpf(estimate) - true_area) / true_area))
    text += line("blad metody", f(exact - true_area))
    text += line("  ograniczenie bledu metody", f(total_bound))
    if samples(n) != n:
        text += line("  w tym pole za koncem", f(overhang))
    text += line("blad zaokraglen petli", f(mpf(estimate) - exact))
    if exact_only:
        text += line("  ograniczenie zaokraglen", f(exact_sum_rounding_bound(exact)))
    else:
        text += line("  ograniczenie zaokraglen", f(rounding_bound(a, b, n, exact, estimate)))
        loop_samples = len(loop_points(a, b, n))
        if loop_samples != samples(n):
            text += line("  liczba probek petli", f"{loop_samples}, reguly: {samples(n)}"
                         " (punkty petli odplynely od punktow reguly)")
    return text


def tolerance_report(a, b, tolerance):
    width = mpf(b) - mpf(a)
    kinks = int(ceil(mpf(b) / pi)) - 1 - int(floor(mpf(a) / pi))
    n = int(ceil(width * sqrt((width / 24 + mpf(kinks) / 4) / tolerance)))
    return line("liczba przedzialow", str(n)) + line("przyblizenie", g(loop(a, b, float(n))))


def table_report(a, b, top, exact_only=False):
    def cell(text, width):
        return " " * max(width - len(text), 0) + text + " "
    text = cell("n", 14) + cell("przyblizenie", 25) + "".join(
        cell(t, 14) for t in ("blad", "blad metody", "zaokraglenie"))
    text += "iloraz\n"
    true_area = area(a, b)
    previous = None
    n = 1
    while True:
        exact = exact_sum(a, b, n)
        estimate = float(exact) if exact_only else loop(a, b, float(n))
        method = exact - true_area
        text += cell(str(n), 14) + cell(g(estimate, apart(estimate, true_area)), 25)
        text += "".join(cell(g(v), 14) for v in (
            mpf(estimate) - true_area, method, mpf(estimate) - (method + true_area)))
        text += ("-" if previous is None else g(previous / method, 4)) + "\n"
        previous = method
        if n >= top:
            return text
        n *= 10


def json_report(a, b, n, exact_only=False):
    """exact_only: --exact-sum, whose samples are the rule's."""
    true_area = area(a, b)
    exact = exact_sum(a, b, n)
    estimate = float(exact) if exact_only else loop(a, b, n)
    total_bound, curvature, kink_part, kinks, overhang = method_bound(a, b, n)
    fields = [("a", a), ("b", b), ("n", n), ("estimate", estimate), ("area", true_area),
              ("error", mpf(estimate) - true_area)]
    if float(true_area) != 0:
        fields.append(("relative_error", (mpf(estimate) - true_area) / true_area))
    fields += [("method_error", exact - true_area), ("method_error_bound", total_bound),
               ("curvature_bound", curvature), ("kink_count", kinks), ("kink_bound", kink_part),
               ("overhang", overhang), ("rounding", mpf(estimate) - exact),
               ("rounding_bound", exact_sum_rounding_bound(exact) if exact_only
                else rounding_bound(a, b, n, exact, estimate)),
               ("samples", samples(n) if exact_only else len(loop_points(a, b, n))),
               ("rule_samples", samples(n))]
    return "{" + ", ".join('"%s": %s' % (k, g(v, 17)) for k, v in fields) + "}\n"


CASES = {
    "json_error_report": lambda: json_report(0.0, 1.0, 4.0),
    # Points among the subnormals: the products fall to 0, and every bound
    # keeps at least the smallest double.
    "json_subnormal_range": lambda: json_report(0.0, 2.2250738585072014e-308, 100.0),
    "error_subnormal_range": lambda: error_report(0.0, 2.2250738585072014e-308, 100.0),
    "error_report": lambda: error_report(0.0, 3.14159265358979, 1000.0),
    # "pi" reads as the double nearest pi; the range is shown as typed.
    "error_report_in_pi": lambda: line("przedzial", "0 .. pi (0 .. 3.14159)")
    + error_report(0.0, float(mpf(pi)), 1000.0),
    "error_fractional_count": lambda: error_report(0.0, 5.0, 2.5),
    "error_with_kinks": lambda: error_report(-4.0, 7.0, 50.0, digits=4),
    "tolerance": lambda: tolerance_report(0.0, 10.0, 1e-6),
    "digits_exact": lambda: exactly(loop(0.0, 1.0, 1000.0), 3) + "\n",
    "table": lambda: table_report(0.0, 3.0, 1000),
    "exact_sum_table": lambda: table_report(0.0, 3.0, 1000, exact_only=True),
    "exact_sum_error_report": lambda: error_report(-4.0, 7.0, 50.5, exact_only=True),
    # The loop's points drift from the rule's: 6631 samples where the rule
    # has 6876, and a rounding bound that holds for the loop as it ran.
    "error_drift": lambda: error_report(76553370.15629871, 76553370.15768196, 6876.0),
    # A count k + 1/2 puts the rule's last midpoint on b; the loop's point
    # there rounds just below b, and it takes a rectangle more than the rule.
    "json_extra_rectangle": lambda: json_report(4.5, 5.622, 3.5),
    # Tiny limits: the overhang of a fractional count, and the kink at 0 with
    # a point on it, at 1e-180 and 1e-200.
    "json_tiny_overhang": lambda: json_report(1e-90, 2e-90, 2.5),
    "json_tiny_kink_at_zero": lambda: json_report(-1e-100, 1e-100, 5.0),
    # Every point within 1e-12 of a multiple of pi.
    "json_exact_sum_near_pi": lambda: json_report(0.0, 12.566370614359172, 2.0, exact_only=True),
    "exact_sum_near_pi_long": lambda: error_report(0.0, 302623.3371349976, 24082.0,
                                                   exact_only=True),
    # Texts that agree to 10 digits and, rounded, at 11 as well.
    "digits_telling_apart": lambda: error_report(0.002067747872088631, 0.10120869122153876,
                                                 2299.0),
    # The rule's one midpoint lies below b; the double a + h/2 is b itself.
    "exact_sum_one_midpoint": lambda: g(exact_sum(830195647564644.6, 830195647564644.8, 1.0))
    + "\n",
}


def main():
    root = pathlib.Path(sys.argv[1])
    for name, make in CASES.items():
        (root / name).mkdir(parents=True, exist_ok=True)
        (root / name / "stdout").write_text(make(), encoding="ascii")


if __name__ == "__main__":
    main()
