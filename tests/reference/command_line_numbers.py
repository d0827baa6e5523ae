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

from mpmath import mp, mpf, pi, floor, ceil, cos, sin, fabs, sqrt

mp.prec = 300

LABEL_WIDTH = 30


def loop(a, b, n):
    h = (b - a) / n
    s, x = 0.0, a + h / 2
    while b > x:
        s += abs(float(sin(mpf(x)))) * h
        x += h
    return s


def area(a, b):
    def antiderivative(x):
        m = floor(x / pi)
        return 2 * m + 1 - cos(x - m * pi)
    return antiderivative(mpf(b)) - antiderivative(mpf(a))


def samples(n):
    return int(ceil(mpf(n) - mpf(1) / 2)) if n > 0.5 else 0


def exact_sum(a, b, n):
    h = (mpf(b) - mpf(a)) / mpf(n)
    return h * sum(fabs(sin(mpf(a) + (k + mpf(1) / 2) * h)) for k in range(samples(n)))


def bound(a, b, n):
    """(c - a) h^2 / 24 + kinks h^2 / 4 + |integral from b to c|."""
    a, b = mpf(a), mpf(b)
    h = (b - a) / mpf(n)
    c = a + samples(n) * h
    kinks = int(ceil(c / pi)) - 1 - int(floor(a / pi))
    return (c - a) * h ** 2 / 24 + kinks * h ** 2 / 4 + fabs(area(b, c)), area(b, c)


def rounding_bound(a, b, n, exact):
    """The bound on the loop's rounding, from its derivation (the comment of
    src/exact/rounding_bound.cpp), in doubles: the unit u = 2^-53, the
    spacing U of the doubles at the largest point, the drift of a point per
    step h u + U / 2, products among the subnormals, and one term more when
    the drift reaches the rule's points nearest b."""
    u = 2.0 ** -53
    count = float(samples(n))
    h = (b - a) / n
    width = count * h
    largest = max(abs(a), abs(b) + abs(h))
    spacing = math.nextafter(largest, math.inf) - largest
    drift = h * u + spacing / 2.0
    bound = (count + 3.0) * u * float(abs(exact)) + width * drift * (count + 1.0) / 2.0
    bound += count * 2.0 ** -1074
    # The rule's last point and the next lie this many steps from b.
    edge = min(n - count + 0.5, count + 0.5 - n)
    if (count + 1.0) * drift >= edge * h:
        bound += h
    return bound * 1.000001


def g(value, digits=6):
    return "%.*g" % (digits, float(value))


def exactly(value, digits):
    """--digits D: D significant digits, trailing zeros kept."""
    return ("%#.*g" % (digits, float(value))).rstrip(".")


def apart(estimate, true_area):
    """The default digits in --error and --table: the fewest from 6 on at
    which the estimate and the true area (as a double) differ, and one more."""
    for digits in range(6, 18):
        if g(estimate, digits) != g(true_area, digits):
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
    text += line("blad wzgledny", f((mpf(estimate) - true_area) / true_area))
    text += line("blad metody", f(exact - true_area))
    text += line("  ograniczenie bledu metody", f(total_bound))
    if samples(n) != n:
        text += line("  w tym pole za koncem", f(overhang))
    text += line("blad zaokraglen petli", f(mpf(estimate) - exact))
    if exact_only:
        text += line("  ograniczenie zaokraglen", f(math.ulp(float(abs(exact)))))
    else:
        text += line("  ograniczenie zaokraglen", f(rounding_bound(a, b, n, exact)))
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


def json_report(a, b, n):
    estimate = loop(a, b, n)
    true_area = area(a, b)
    exact = exact_sum(a, b, n)
    total_bound, overhang = bound(a, b, n)
    h = (mpf(b) - mpf(a)) / n
    fields = [("a", a), ("b", b), ("n", n), ("estimate", estimate), ("area", true_area),
              ("error", mpf(estimate) - true_area),
              ("relative_error", (mpf(estimate) - true_area) / true_area),
              ("method_error", exact - true_area), ("method_error_bound", total_bound),
              ("curvature_bound", (b - a) * h ** 2 / 24), ("kink_count", 0), ("kink_bound", 0),
              ("overhang", overhang), ("rounding", mpf(estimate) - exact),
              ("rounding_bound", rounding_bound(a, b, n, exact))]
    return "{" + ", ".join('"%s": %s' % (k, g(v, 17)) for k, v in fields) + "}\n"


CASES = {
    "json_error_report": lambda: json_report(0.0, 1.0, 4.0),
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
}


def main():
    root = pathlib.Path(sys.argv[1])
    for name, make in CASES.items():
        (root / name).mkdir(parents=True, exist_ok=True)
        (root / name / "stdout").write_text(make(), encoding="ascii")


if __name__ == "__main__":
    main()
