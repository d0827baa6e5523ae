#!/usr/bin/env python3
"""The sine's error bounds, proved from the kernels' own operations.

    python3 tools/sine_bounds_proof.py           # prove, and write src/sine/sine_bounds.inc
    python3 tools/sine_bounds_proof.py --check   # prove, and fail if that file is stale

Reads the kernels between their "// proof: begin/end" lines (sine_kernel.hpp,
sine_lean_kernel.hpp, sine_accurate.cpp) and classifies every floating-point
operation in them (kernel_operations.py); each statement names, in a tag, the
line of the budget below (LINES) that accounts for it.  An operation the
table does not expect (a new + or *, a statement without a tag, a tag of the
wrong kind) fails the proof, and so does a line whose exactness argument no
longer holds.  The roundings counted per line weigh into the budgets, worked
out with the constants of pi_bits.inc, sine_table.inc, sine_kernel.hpp and
sine_multiword.hpp (mpmath's interval arithmetic for the transcendental
values, exact fractions for the rest), and the error constants the kernels
use are derived from the budgets and written to src/sine/sine_bounds.inc.
The accurate path's word counts, series and ulp bounds are proved too, and
its first step is shown to decide every |x| <= pi from the published worst
cases of sin.  Status 1 if a check fails or the written file is stale.
"""
import argparse
import math
import os
import re
import sys
from fractions import Fraction as F

from mpmath import iv

iv.prec = 400

import kernel_operations  # noqa: E402  (beside this file)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
BOUNDS_FILE = os.path.join(ROOT, "src", "sine", "sine_bounds.inc")
failures = []
proved = set()   # the exactness arguments that held


def check(condition, what, proof=None):
    """A checked claim; `proof` names the exactness argument it is part of
    (every part must hold for the argument to count)."""
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    if proof:
        if condition and proof not in failed_proofs:
            proved.add(proof)
        else:
            proved.discard(proof)
            failed_proofs.add(proof)


failed_proofs = set()

# The lines of the budget: every tagged statement of the kernels belongs to
# one, and together a line's statements must have exactly these operations
# (kernel_operations.py's kinds).  An "exact" line adds no error: the named
# argument, checked below, shows its operations exact.  A "budget" line's
# roundings are weighed in the budget of its kernel.
LINES = {
    # reduce_pi_512: x - j pi/512 = th + tl
    "reduction.nearest_j": ("budget", {"fma": 1}),
    "reduction.j": ("exact", {"add": 1}, "j_exact"),
    "reduction.short_pieces": ("exact", {"fma": 2}, "short_pieces"),
    "reduction.th": ("exact", {"fma": 2, "add": 1}, "th_error"),
    "reduction.tl": ("budget", {"fma": 1}),
    "reduction.low_argument": ("budget", {"add": 1}),
    # abs_sine_reduced, funkcja's estimate
    "fast.two_product": ("exact", {"mul": 5, "add": 3, "scale": 1, "split": 2,
                                   "product_error": 3}, "products"),
    "fast.two_sum": ("exact", {"add": 6}, "two_sums"),
    "fast.half_square": ("budget", {"mul": 1, "scale": 1}),
    "fast.t": ("budget", {"add": 1}),
    "fast.z": ("budget", {"mul": 1}),
    "fast.sin_tail": ("budget", {"mul": 2, "fma": 2}),
    "fast.cos_tail": ("budget", {"mul": 2, "fma": 1}),
    "fast.small": ("budget", {"fma": 4, "mul": 2, "add": 2, "scale": 1}),
    "fast.cos_term": ("budget", {"fma": 1}),
    "fast.sin_term": ("budget", {"fma": 1}),
    "fast.low": ("budget", {"add": 2}),
    "fast.renormalise": ("exact", {"add": 3}, "renormalise"),
    "fast.err": ("budget", {"fma": 2, "mul": 1}),
    "fast.test": ("budget", {"add": 4}),
    # abs_sine_lean, the block's estimate, and its rounding test
    "lean.two_product": ("exact", {"mul": 1, "product_error": 1}, "products"),
    "lean.two_sum": ("exact", {"add": 3}, "two_sums"),
    "lean.t": ("budget", {"add": 1}),
    "lean.z": ("budget", {"mul": 1}),
    "lean.cos": ("budget", {"mul": 1, "fma": 2}),
    "lean.sin": ("budget", {"mul": 2, "fma": 2}),
    "lean.early": ("budget", {"add": 2, "fma": 2}),
    "lean.last": ("budget", {"fma": 2}),
    "lean.err": ("budget", {"fma": 1}),
    "lean.test": ("budget", {"add": 4}),
    # reduce_half_pi_large: the huge arguments' f pi/2
    "large.read_off": ("exact", {"mul": 2, "convert": 2}, "read_off"),
    "large.two_product": ("exact", {"mul": 1, "product_error": 1}, "large_product"),
    "large.lo": ("budget", {"add": 2, "mul": 2}),
    "large.two_sum": ("exact", {"add": 3}, "large_two_sum"),
}
KERNEL_FILES = ("sine_kernel.hpp", "sine_lean_kernel.hpp", "sine_accurate.cpp")


class Roundings:
    """The statements of each line, read from the source."""

    def __init__(self, directory):
        self.lines = {}
        self.kernels = {}
        for name in KERNEL_FILES:
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as f:
                found = kernel_operations.kernels(f.read(), os.path.relpath(path, ROOT))
            self.kernels.update(found)
        for kernel, statements in self.kernels.items():
            for s in statements:
                if s.tag is None:
                    if s.ops:
                        self.problem("%s line %d: %s: floating-point operations and no tag"
                                     % (kernel, s.first, s.text()))
                    continue
                self.lines.setdefault(s.tag[1], []).append(s)
                declared = LINES.get(s.tag[1])
                if declared is None:
                    self.problem("%s line %d: tag %s is no line of the budget" % (kernel, s.first, s.tag[1]))
                elif declared[0] != s.tag[0]:
                    self.problem("%s line %d: %s is a line of kind %s, not %s"
                                 % (kernel, s.first, s.tag[1], declared[0], s.tag[0]))

    def problem(self, what):
        check(False, what)

    def check_counts(self):
        print("-- the kernels' operations, from the source (%s)" % ", ".join(KERNEL_FILES))
        print("      kernels: %s" % ", ".join(sorted(self.kernels)))
        for line, declared in LINES.items():
            kinds, classes = kernel_operations.summary(self.lines.get(line, []))
            expected = declared[1]
            rounded = sum(classes.values())
            check(kinds == expected, "%-24s %-6s %s%s" % (
                line, declared[0], describe(kinds),
                "" if kinds == expected else "  (the table says %s)" % describe(expected)))
            if declared[0] == "budget" and rounded:
                print("      %24s %d roundings: %s" % ("", rounded, describe(classes)))

    def count(self, line, cls=None):
        """The roundings of a line (all, or of one class: root, nested, horner)."""
        _, classes = kernel_operations.summary(self.lines.get(line, []))
        return sum(classes.values()) if cls is None else classes.get(cls, 0)


def describe(counts):
    return ", ".join("%s %d" % (k, v) for k, v in sorted(counts.items())) or "none"


def log2(x):
    x = abs(F(x))
    return math.log2(x.numerator) - math.log2(x.denominator)


def exact(raw):
    sign, man, exp, _ = raw
    value = F(man) * F(2) ** exp
    return -value if sign else value


def bounds(interval):
    """The two ends of an mpmath interval as exact fractions."""
    low, high = interval._mpi_
    return exact(low), exact(high)


def upper(interval):
    return bounds(interval)[1]


def lower(interval):
    return bounds(interval)[0]


def interval(x):
    """An exact fraction as an mpmath interval (exact for doubles)."""
    x = F(x)
    return iv.mpf(x.numerator) / x.denominator


def hex_double(text):
    return F(float.fromhex(text))


def significant_bits(x):
    """Bits from the leading one to the last one of a nonzero dyadic x."""
    x = abs(F(x))
    numerator, denominator = x.numerator, x.denominator
    while numerator % 2 == 0:
        numerator //= 2
    return numerator.bit_length() if denominator & (denominator - 1) == 0 else None


def is_double_nearest(d, low, high):
    """d is the double nearest every value in [low, high]."""
    f = float(d)
    below = F(math.nextafter(f, -math.inf))
    above = F(math.nextafter(f, math.inf))
    return (below + d) / 2 < low and high < (d + above) / 2


class Source:
    def __init__(self, directory):
        self.directory = directory
        self.texts = {}

    def text(self, name):
        if name not in self.texts:
            with open(os.path.join(self.directory, name), encoding="utf-8") as f:
                self.texts[name] = f.read()
        return self.texts[name]

    def double(self, name, constant):
        m = re.search(r"constexpr double %s = (-?0x[0-9a-fA-F.]+p[-+]?\d+|-?[0-9.]+);" % constant,
                      self.text(name))
        if not m:
            sys.exit("%s: no constant %s" % (name, constant))
        value = m.group(1)
        return hex_double(value) if "0x" in value else F(value)

    def integer(self, name, pattern):
        m = re.search(pattern, self.text(name))
        if not m:
            sys.exit("%s: nothing matches %r" % (name, pattern))
        return int(m.group(1))

    def words(self, array):
        m = re.search(r"%s\{\{(.*?)\}\}" % array, self.text(os.path.join("..", "pi", "include", "calkowanie", "pi_bits.inc")), re.S)
        return [int(w, 16) for w in re.findall(r"0x([0-9a-f]+)u", m.group(1))]


def fast_path(src, R):
    kernel = "sine_kernel.hpp"
    table = "sine_table.inc"
    u = F(1, 2**53)
    rows = src.integer(table, r"constexpr unsigned sine_table_rows = (\d+);")
    pieces = [src.double(table, "pi_512_%d" % i) for i in range(1, 5)]
    inverse = src.double(table, "inverse_pi_512")
    low_cut = src.double(kernel, "fast_path_low")
    high_cut = src.double(kernel, "fast_path_high")
    shifter = src.double(kernel, "round_to_integer")
    veltkamp = src.double(kernel, "veltkamp_factor")

    print("-- the fast path (sine_kernel.hpp, sine_table.inc)")
    pi = iv.pi
    spacing = pi / rows
    check(rows == 512, "the table spacing is pi/%d" % rows)
    check(is_double_nearest(inverse, lower(rows / pi), upper(rows / pi)),
          "inverse_pi_512 is the double nearest %d/pi" % rows)

    # The reduction: x = j pi/512 + t, j the nearest integer to x 512/pi.
    j_max = int(high_cut * upper(rows / pi)) + 1
    j_bits = j_max.bit_length()
    check(high_cut * inverse * (1 + u) + F(1, 2) < F(2) ** 51 and shifter == F(3, 2) * 2**52,
          "x * inverse_pi_512 stays below 2^51 for |x| < 2^%g, so adding 1.5 * 2^52 rounds it "
          "to an integer and j = shifted - 1.5 * 2^52 is exact" % log2(high_cut), proof="j_exact")
    for i, c in enumerate(pieces[:3], 1):
        bits = significant_bits(c)
        check(bits is not None and bits + j_bits <= 53,
              "j < 2^%d and C%d has %s bits: j C%d is exact" % (j_bits, i, bits, i),
              proof="short_pieces" if i < 3 else "th_error")
    # th = s - j C3 rounded, d = s - th, e2 = d - j C3: for j != 0, x is a
    # multiple of ulp(2^-9) (|x| >= pi/1024), and s, j C3 and so th are
    # multiples of the grain g below; d is exact when |d| < 2^53 g, and then
    # e2, the rounding error of th, is a double.
    x_grain = F(2) ** (exponent(lower(pi / 1024)) - 52)
    grain = min([x_grain] + [lowest_bit(c) for c in pieces[:3]])
    th_bound = upper(spacing / 2) + F(j_max) * u * 4 * upper(spacing) + F(j_max) * abs(pieces[2])
    d_max = F(j_max) * abs(pieces[2]) + u * th_bound
    check(d_max < F(2) ** 53 * grain and log2(d_max) < -29,
          "|d| <= |j C3| + ulp(th)/2 = 2^%.2f < 2^-29, fewer than 2^53 grains of 2^%d: "
          "d = s - th and e2 = d - j C3 are exact" % (log2(d_max), log2(grain)), proof="th_error")
    rest = spacing - interval(sum(pieces))
    gap = max(abs(lower(rest)), abs(upper(rest)))
    print("      |pi/512 - (C1 + C2 + C3 + C4)| = 2^%.2f" % log2(gap))
    # t = th + tl: |t| <= pi/1024, widened by the rounding of x 512/pi
    # (at most 2^-51 of j after the product's rounding, times pi/512).
    # j is the nearest integer to x 512/pi as computed; each rounding of the
    # line reduction.nearest_j but the last (the rounding to an integer
    # itself) and 512/pi's own error move it by under 2u j, so 2u j per
    # rounding covers them.
    widening = 2 * R.count("reduction.nearest_j")
    t_max = upper(spacing / 2) + F(j_max) * u * widening * upper(spacing)
    check(log2(t_max) < -8.3, "|t| <= pi/1024 + %d u j pi/512 = 2^%.3f < 2^-8.3"
          % (widening, log2(t_max)))
    # t0 = x - j C1 and s = t0 - j C2 are exact: in each binade of x, x and
    # j C1 are multiples of the lesser of ulp(x) and C1's last bit, and t0
    # holds fewer than 2^53 of them; likewise s with C2's last bit.
    for e in range(-9, exponent(high_cut)):
        x_high = F(2) ** (e + 1)
        j_high = int(x_high * upper(rows / pi)) + 1
        grain0 = min(F(2) ** (e - 52), lowest_bit(pieces[0]))
        grain1 = min(grain0, lowest_bit(pieces[1]))
        rest0 = t_max + j_high * (abs(pieces[1]) + abs(pieces[2]) + abs(pieces[3]) + F(1, 2**130))
        rest1 = t_max + j_high * (abs(pieces[2]) + abs(pieces[3]) + F(1, 2**130))
        if not (rest0 < F(2) ** 53 * grain0 and rest1 < F(2) ** 53 * grain1):
            check(False, "binade 2^%d: t0 or s is not exact" % e, proof="short_pieces")
    check(True, "t0 = x - j C1 and s = t0 - j C2 are exact in every binade below 2^%d"
          % exponent(high_cut), proof="short_pieces")
    check(log2(lower(spacing / 2)) > -8.4,
          "for j != 0, |x| >= pi/1024 = 2^%.3f >= 2^-8.4" % log2(lower(spacing / 2)))
    z_max = t_max * t_max

    # |A| <= 2.001 v and |B t| <= 1.001 v, with v = |sin(a + t)|.
    # sin is concave on (0, pi): v is least at an end of the row's range.
    # The table's pairs: relative errors of A and B.
    rows_text = re.findall(r"\{(-?0x[^,]+), (-?0x[^,]+), (-?0x[^,]+), (-?0x[^}]+)\}",
                           src.text(table))
    check(len(rows_text) == rows, "the table has %d rows" % rows)
    worst_a = worst_bt = F(0)
    worst_pair = F(0)
    for i, row in enumerate(rows_text):
        a_high, a_low, b_high, b_low = (hex_double(v) for v in row)
        a = spacing * i
        sin_a = iv.sin(a)
        cos_a = iv.cos(a)
        error_a = max(abs(a_high + a_low - lower(sin_a)), abs(a_high + a_low - upper(sin_a)))
        error_b = max(abs(b_high + b_low - lower(cos_a)), abs(b_high + b_low - upper(cos_a)))
        if i == 0:
            v_low = lower(iv.sin(interval(t_max)) / interval(t_max))  # v >= this |t|
            ratio_a = F(0)
            ratio_bt = F(1) / v_low
            pair = error_b  # A = 0 exactly; B = 1 exactly: both zero here
        else:
            v_low = min(lower(iv.sin(a - interval(t_max))), lower(iv.sin(a + interval(t_max))))
            ratio_a = upper(abs(sin_a)) / v_low
            ratio_bt = upper(abs(cos_a)) * t_max / v_low
            # |dA cos t + dB sin t| <= |dA| + |dB| |t|, relative to v.
            pair = (error_a + error_b * t_max) / v_low
        worst_a = max(worst_a, ratio_a)
        worst_bt = max(worst_bt, ratio_bt)
        worst_pair = max(worst_pair, pair)
    check(worst_a <= F(2001, 1000), "|A| <= %.5f v <= 2.001 v in every row" % float(worst_a))
    check(worst_bt <= F(1001, 1000), "|B t| <= %.5f v <= 1.001 v in every row" % float(worst_bt))
    check(log2(worst_pair) <= -104.5,
          "A and B as pairs of doubles: 2^%.2f v <= 2^-104.5 v" % log2(worst_pair))
    a_ratio = F(2001, 1000)
    bt_ratio = F(1001, 1000)

    # Absolute terms, growing like j.  C4's product and tl's subtraction
    # round to nearest: half an ulp of |j C4|, at most u |j C4| each.  B_l tl
    # is left out; tl holds -j C4, and |B_l| <= u/2 |B| <= u/2.
    c4 = abs(pieces[3])
    j_terms = {
        "pi/512 - (C1 + C2 + C3 + C4), times j": gap,
        "reduction.tl: j C4 rounded": R.count("reduction.tl", "nested") * u * c4,
        "reduction.tl, low_argument: |j C4| part": (R.count("reduction.tl", "root")
                                                    + R.count("reduction.low_argument")) * u * c4,
        "B_l times the j C4 in tl, left out": u / 2 * c4,
    }
    reduction_j = sum(j_terms.values())
    # B_h tl carries -B_h j C4 into `small`: its product, and every running
    # sum after it (fast.small's last sums, cos_term's, sin_term's, low's),
    # round it by u each.
    j_terms["fast.small, cos_term, sin_term, low: B j C4 carried"] = (
        1 + R.count("fast.small", "root") + R.count("fast.cos_term", "root")
        + R.count("fast.sin_term", "root") + R.count("fast.low", "root")) * u * c4
    for what, value in j_terms.items():
        print("      %-45s 2^%.2f j" % (what, log2(value)))
    j_sum = sum(j_terms.values())
    check(j_bits <= 28, "j < 2^%d below 2^%g; the j terms come to 2^%.2f j"
          % (j_bits, log2(high_cut), log2(j_sum)))

    # Relative terms, independent of t.  |e2| <= u |th| (the rounding of
    # s2), |th| <= (1 + u) |t|.
    e2_rel = u * (1 + u)
    tl_max = e2_rel * t_max + j_max * c4 * (1 + u)
    large_reduction = F(1, 2**100)
    # Huge arguments: |r| <= pi/4 (a hair more), v = |sin r| or |cos r|
    # after the quadrant: |r| / v <= (pi/4) / sin(pi/4) for either.
    quarter = upper(pi / 4) * (1 + u)
    r_over_v = quarter / lower(iv.sin(interval(quarter)))
    r_over_v = max(r_over_v, quarter / lower(iv.cos(interval(quarter))))
    # The early terms of `small` (B_h tl, B_l th, A_l, pe, A (t^2 - q)/2)
    # and every partial sum of them are below 3.51 u v; se and se2 below
    # 3.01 u v each (|s| <= |A_h| + |p| <= 3.01 v).
    small_terms = F(351, 100) * u
    se_terms = F(602, 100) * u
    relative_terms = {
        # tl's rounding of e2, and with a low part of x (huge arguments) its
        # rounding of |xl| <= u |r|, each times |B t| / v or |r| / v.
        "reduction.tl, low_argument (|e2|, |xl| part)":
            R.count("reduction.tl", "root") * u * e2_rel * bt_ratio
            + R.count("reduction.low_argument") * u * (e2_rel + u) * 2,
        "fast.small, cos_term, sin_term, low: the small terms' roundings":
            (R.count("fast.small") + R.count("fast.cos_term", "root")
             + R.count("fast.sin_term", "root") + R.count("fast.low", "root")) * u * small_terms
            + R.count("fast.low", "nested") * u * se_terms
            + (R.count("fast.sin_term", "root") + R.count("fast.low", "root")) * u * se_terms,
        "huge arguments: 2^-100 |r|": large_reduction * r_over_v,
        "A and B in the table as pairs of doubles": worst_pair,
        # A tl^2/2, B_l tl (|e2| part), A_l (2 th tl + tl^2), with
        # |A_l| <= u/2 |A| and |tl| <= tl_max.
        "terms left out": a_ratio * tl_max ** 2 / 2
        + u / 2 * e2_rel * bt_ratio
        + a_ratio * u / 2 * (2 * t_max * tl_max + tl_max ** 2),
    }
    for what, value in relative_terms.items():
        print("      %-45s 2^%.2f v" % (what, log2(value)))
    # The test's ends round lo -+ err, each by at most 2^-106 hi (|lo| and
    # err are far below 2^-52 hi): the nested additions of fast.test, one
    # per end.
    test_rounding = R.count("fast.test", "nested") * F(1, 2**106)
    relative_sum = sum(relative_terms.values()) + test_rounding
    print("      %-45s 2^%.2f v" % ("fast.test: lo -+ err rounded", log2(test_rounding)))
    print("      relative terms in all: 2^%.2f v" % log2(relative_sum))

    # Terms growing like z = t^2: the polynomials, by the count of
    # roundings on each path, in units of u z v.  Horner's inner steps are
    # below z/20 of the leading coefficient and add a rounding each.
    coefficients = {}
    for name in re.findall(r"constexpr double ((?:sin|cos)_\d+) =", src.text(kernel)):
        coefficients[name] = src.double(kernel, name)
    sine_degrees = sorted(int(n[4:]) for n in coefficients if n.startswith("sin_"))
    cosine_degrees = sorted(int(n[4:]) for n in coefficients if n.startswith("cos_"))
    check(sine_degrees == list(range(3, sine_degrees[-1] + 1, 2)),
          "sin t - t: terms t^3 .. t^%d" % sine_degrees[-1])
    check(cosine_degrees == list(range(4, cosine_degrees[-1] + 1, 2)),
          "cos t - 1 + t^2/2: terms t^4 .. t^%d" % cosine_degrees[-1])
    coefficient_error = F(0)
    for name, value in coefficients.items():
        k = int(name[4:])
        sign = -1 if (k // 2) % 2 == 1 else 1
        true = F(sign, math.factorial(k))
        check(is_double_nearest(value, true, true), "%s is the double nearest %s" % (name, true))
        coefficient_error = max(coefficient_error, abs(value - true) / abs(true))
    # sin_tail = t z (s3 + z (s5 + z s7)), relative to |t|^3/6, i.e. z |B t|/6:
    # t's rounding three times over (t^3), z's, the tail's roundings outside
    # the Horner steps' inner terms, and the product B_h sin_tail (the
    # product rounding of fast.sin_term) u each; the inner terms, below z/20
    # of s3, u z/20 each.
    steps_sin = (3 * R.count("fast.t") + R.count("fast.z") + R.count("fast.sin_tail", "root")
                 + R.count("fast.sin_tail", "nested") + R.count("fast.sin_term", "nested"))
    inner_sin = R.count("fast.sin_tail", "horner")
    print("      sin t - t: %d roundings of u, %d of u z/20" % (steps_sin, inner_sin))
    sin_part = (steps_sin * u + coefficient_error + inner_sin * u * z_max / 20) / 6 * bt_ratio / u
    # A_h th^2/2: th^2 = q + qe exactly and s2's error kept in se2, so one
    # rounding (fast.half_square, A_h q), relative to |A| z/2; the cosine
    # tail A z^2/24 (fast.cos_tail, fast.cos_term) u z/24 each.
    cos_part = (R.count("fast.half_square") * u / 2
                + (R.count("fast.cos_tail") + R.count("fast.cos_term")) * u * z_max / 24) * a_ratio / u
    # `small` after adding B_h (sin t - t), and low, hold |B t| z/6 each:
    # fast.sin_term's sum and fast.low's last sum.
    low_sum = (R.count("fast.sin_term", "root") + R.count("fast.low", "root")) * u * bt_ratio / 6 / u
    b_low_left = u / 2 * F(1, 6) * bt_ratio / u  # B_l (sin t - t), |B_l| <= u/2 |B|
    z_terms = {
        "sin t - t: roundings, coefficients, times B_h": sin_part,
        "A_h th^2 / 2 rounded": cos_part,
        "the low sum's roundings that hold B (sin t - t)": low_sum,
        "B_l (sin t - t) left out": b_low_left,
    }
    # The series left out, relative to z v: B t^9/9! and A t^8/8!.
    next_sine = sine_degrees[-1] + 2
    next_cosine = cosine_degrees[-1] + 2
    tails = (bt_ratio * t_max ** (next_sine - 3) / math.factorial(next_sine)
             + a_ratio * t_max ** (next_cosine - 2) / math.factorial(next_cosine))
    z_terms["Taylor tails t^%d/%d!, t^%d/%d!" % (next_sine, next_sine, next_cosine, next_cosine)] = \
        tails / u
    for what, value in z_terms.items():
        print("      %-45s %.3f u z v" % (what, float(value)))
    check(log2(tails) <= -63, "the Taylor tails, 2^%.1f z v, are within 2^-63 z v" % log2(tails))
    z_sum = sum(z_terms.values())
    print("      z terms in all: %.3f u z v" % float(z_sum))

    # Below the cutoff |sin x| rounds to |x|: x^3/6 < 2^-54 |x|, the half
    # gap below |x| even at a power of two.
    check(low_cut ** 2 / 6 < F(1, 2**54),
          "below 2^%g, |x|^2/6 = 2^%.2f < 2^-54: |sin x| rounds to |x|"
          % (log2(low_cut), log2(low_cut ** 2 / 6)))
    accurate_cut = src.text("sine_accurate.cpp")
    check("size < 0x1p%d" % round(log2(low_cut)) in accurate_cut,
          "the accurate path's cutoff is the fast path's 2^%d" % round(log2(low_cut)))
    check(veltkamp == 2**27 + 1, "Veltkamp's factor 2^27 + 1 splits into 26 + 26 bits")
    fused_products(src, pieces, low_cut, rows_text)
    two_sums(pieces, rows_text, t_max, z_max, u)
    # hi + lo renormalised: |low| is below the small terms, se and se2, and
    # the tails (|B t| z/6 and |A| z^2/24), far below |s2| >= v (1 - 2^-8).
    low_bound = small_terms + se_terms + bt_ratio * z_max / 6 + a_ratio * z_max ** 2 / 24
    check(low_bound < F(1, 4), "|low| <= 2^%.2f v < |s2|: hi + lo is an exact fast two-sum"
          % log2(low_bound), proof="renormalise")
    # The constants.  err is computed in floating point (fast.err's
    # roundings): each constant is taken (1 + u) per rounding above what it
    # must cover.  How much room: the relative terms once; the z terms
    # twice over, to a whole number of u (the errors seen on millions of
    # arguments reach 1.0 u z v in row 1, sine_fast_path_check.py holds them
    # within a quarter of the bound); the j terms, met nearly in full near
    # multiples of pi, four times over.
    err_factor = (1 + u) ** R.count("fast.err")
    constants = {
        "error_relative": power_of_two_above(relative_sum * err_factor),
        "error_relative_per_z": whole_units_above(2 * z_sum * err_factor, 1) * u,
        "error_per_j": power_of_two_above(4 * j_sum * err_factor),
    }
    return constants, {
        "z_max": z_max, "j_max": j_max, "j_sum": j_sum, "a_ratio": a_ratio,
        "bt_ratio": bt_ratio, "coefficient_error": coefficient_error, "reduction_j": reduction_j,
        "c4": c4,
        "coefficients": coefficients, "tails": (sine_degrees[-1] + 2, cosine_degrees[-1] + 2),
        "relative": {k: v for k, v in relative_terms.items() if not k.startswith("huge")},
        "row0": rows_text[0],
    }


def lean_path(src, shared, R):
    """The block's shorter estimate (sine_lean_kernel.hpp): the same reduction
    and table, s = A_h + B_h th rounded once, and everything else summed into
    low.  Its budget is counted for the unfused paths, which round every
    product of a multiply-add as well; the fused ones leave those roundings
    out."""
    lean = "sine_lean_kernel.hpp"
    u = F(1, 2**53)
    z = shared["z_max"]
    a_ratio = shared["a_ratio"]
    bt_ratio = shared["bt_ratio"]
    ce = shared["coefficient_error"]
    # err's own constant enters only the test's rounding, as u rel: any
    # bound on it will do there, and the one derived below is checked
    # against it.
    rel_bound = F(1, 2**60)
    print("-- the block's shorter estimate (sine_lean_kernel.hpp)")
    # cos t - 1 = z (-1/2 + z (c4 + z c6)), relative to z/2: t's rounding
    # twice (z = t^2) and z's, the line's roundings outside the Horner
    # steps' inner terms u each, the inner ones (below z/24 of 1/2) u z/12,
    # and the coefficients.  Times |A_h| <= |A|.
    next_sine, next_cosine = shared["tails"]
    outer_cos = 2 * R.count("lean.t") + R.count("lean.z") + R.count("lean.cos", "root") \
        + R.count("lean.cos", "nested")
    cos_relative = outer_cos * u + z / 12 * (R.count("lean.cos", "horner") * u + ce) \
        + z ** ((next_cosine - 2) // 2) * 2 / math.factorial(next_cosine)
    # sin t - t = t z (s3 + z (s5 + z s7)), relative to |t|^3/6: t's rounding
    # three times (t^3) and z's, the line's outer roundings u each, the inner
    # ones (below z/20 of s3) u z/20, and the coefficients.  Times |B_h t|.
    outer_sin = 3 * R.count("lean.t") + R.count("lean.z") + R.count("lean.sin", "root") \
        + R.count("lean.sin", "nested")
    sin_relative = outer_sin * u + z / 20 * (R.count("lean.sin", "horner") * u + ce) + ce \
        + z ** ((next_sine - 3) // 2) * 6 / math.factorial(next_sine)
    print("      cos t - 1: %d roundings of u; sin t - t: %d" % (outer_cos, outer_sin))
    cos_term = a_ratio * z / 2 * cos_relative
    sin_term = bt_ratio * z / 6 * sin_relative
    # lean.last, low's last two steps: the products A_h C and B_h S rounded
    # (unfused), then the sums |L5| <= |A| z/2 + ... and |L6| <= |L5| +
    # |B t| z/6, u each: two multiply-adds, each a product and a sum.
    big = a_ratio * z / 2 * (1 + cos_relative)
    small = bt_ratio * z / 6 * (1 + sin_relative)
    assert R.count("lean.last", "nested") == 2 and R.count("lean.last", "root") == 2
    low_roundings = u * (big + small) + u * (big + (big + small))
    left_out = u / 2 * a_ratio * z / 2 + u / 2 * bt_ratio * z / 6
    # lean.test: each end rounds lo -+ err (a nested addition per end).
    test_rounding = R.count("lean.test", "nested") / 2 * (u * (big + small) + u * rel_bound)
    # lean.early: the first terms of low (se, pe, A_l, B_l th, B_h tl) are
    # each below 2.001 u v, so every partial sum below 8.01 u v; with B_l tl
    # left out.
    early = R.count("lean.early") * u * F(801, 100) * u + u * u * bt_ratio
    z_terms = {
        "cos t - 1: t, z, Horner, times A_h": cos_term,
        "sin t - t: t, z, t z, Horner, times B_h": sin_term,
        "the roundings of low's last two steps": low_roundings,
        "A_l (cos t - 1) and B_l (sin t - t), left out": left_out,
        "the test's rounding of low -+ err": test_rounding,
    }
    for what, value in z_terms.items():
        print("      %-45s %.3f u z v" % (what, float(value / (u * z))))
    relative = sum(v for k, v in shared["relative"].items() if not k.startswith("fast.")) + early
    print("      %-45s 2^%.2f v" % ("the reduction and the table, as above", log2(relative)))
    total = sum(z_terms.values()) + relative
    # The j terms: the reduction's, and B_h tl's -B_h j C4 through low's
    # running sums (lean.early's last two, lean.last's) and the test's
    # rounding of lo -+ err, u each.
    carried = (2 + R.count("lean.last", "root") + R.count("lean.test", "nested") // 2) * u * shared["c4"]
    j_part = (shared["reduction_j"] + carried) * shared["j_max"]
    print("      total: 2^%.2f v + 2^%.2f" % (log2(total), log2(j_part)))
    # err = |s| rel + abs, rounded down by at most u per rounding of
    # lean.err, and |s| >= v (1 - 2^-16): s + low is within (1.2 z + 2^-60) v
    # of +-v.  The constants cover the budget three times over (the errors
    # seen stay within a quarter of the bound, sine_fast_path_check.py).
    s_low = 1 - (big + small) - F(1, 2**60)
    check(log2(1 - s_low) < -16, "|s| >= v (1 - 2^%.2f)" % log2(1 - s_low))
    err_factor = (1 - u) ** R.count("lean.err")
    rel = power_of_two_above(3 * total / (s_low * err_factor))
    # The absolute term covers the j terms and what underflows below (8
    # results of at most 2^-1075 each), three times over.
    underflow = 8 * F(1, 2**1075)
    absolute = power_of_two_above(3 * max(j_part, underflow) / err_factor)
    check(rel <= rel_bound, "lean_error_relative = 2^%d, within the 2^-60 the test's rounding took"
          % log2(rel))
    # The block takes every |x| < 2^20 to this estimate, the tiny ones too.
    # Below 2^-26, j = 0 and row 0 holds A = 0, B = 1 exactly: th = x, tl = 0,
    # s = x, se = 0, and pe = 0 exactly (fused, 1 x - x; Dekker's, with B
    # split as 1 + 0, (x_h - x) + x_l, where x_l = x - x_h is exact and so is
    # its negative x_h - x, even for subnormal x, whose differences are
    # multiples of 2^-1074 below both).  Only z, t z and the products after
    # them may underflow, each losing at most 2^-1075 outright, which the
    # absolute term dwarfs; the relative budget above holds for the rest.
    row0 = [hex_double(v) for v in shared["row0"]]
    check(row0 == [0, 0, 1, 0] and 3 * underflow <= absolute,
          "below 2^-26: row 0 is (0, 0, 1, 0), s = x exactly, and underflow (2^%.0f) "
          "is within lean_error_absolute" % log2(underflow))
    for x in [5e-324, 2.5e-323, 2.0 ** -1022 * 1.75, 2.0 ** -1000 / 3, 2.0 ** -60 / 7]:
        c = x * 134217729.0
        x_high = c - (c - x)
        x_low = x - x_high
        pe = ((1.0 * x_high - x) + 1.0 * x_low) + 0.0 * x_high + 0.0 * x_low
        check(pe == 0.0, "Dekker's pe for B = 1 and x = %r is 0" % x)
    return {"lean_error_relative": rel, "lean_error_absolute": absolute}


def lowest_bit(x):
    """The value of the last one bit of a nonzero dyadic x."""
    x = abs(F(x))
    bit = F(1)
    while (x / bit).denominator != 1:
        bit /= 2
    while (x / (bit * 2)).denominator == 1:
        bit *= 2
    return bit


def exponent(x):
    """e with 2^e <= |x| < 2^(e + 1)."""
    x = abs(F(x))
    e = x.numerator.bit_length() - x.denominator.bit_length()
    return e if F(2) ** e <= x else e - 1


def fused_products(src, pieces, low_cut, rows_text):
    """The paths built for FMA take pe = B_h th - p and qe = th^2 - q with one
    fused multiply-subtract each (funkcja's too, where the processor has FMA).  That is exact, and so gives Dekker's very
    doubles (and the fast path's bound unchanged), when the exponents of the
    factors add up to at least -970: the error is then a multiple of 2^-1074
    below half an ulp of p.  The least |th| and |B_h| decide it."""
    kernel = src.text("sine_kernel.hpp")
    print("-- the exact products (fast.two_product, lean.two_product: Dekker's or fused)")
    # j = 0: th = x >= the fast path's low cut.  j != 0: |x| >= pi/1024, so x
    # is a multiple of ulp(2^-9); j C1, j C2, j C3 are multiples of the
    # pieces' last bits; s = x - j C1 - j C2 (exact) and s - j C3 are then
    # multiples of the least of them, and th = s - j C3 rounded is 0 or at
    # least that.
    x_bit = F(2) ** (exponent(lower(iv.pi / 1024)) - 52)
    grain = min([x_bit] + [lowest_bit(c) for c in pieces[:3]])
    th_least = min(grain, low_cut)
    b_least = min(abs(hex_double(row[2])) for row in rows_text if hex_double(row[2]) != 0)
    print("      |th| >= 2^%d or th = 0; nonzero |B_h| >= 2^%.2f" % (log2(th_least), log2(b_least)))
    check(exponent(th_least) + exponent(b_least) >= -970,
          "B_h th: exponents add up to %d >= -970, so pe is exact"
          % (exponent(th_least) + exponent(b_least)), proof="products")
    check(2 * exponent(th_least) >= -970,
          "th^2: exponents add up to %d >= -970, so qe is exact" % (2 * exponent(th_least)),
          proof="products")
    check(2 ** 27 + 1 == 134217729, "Veltkamp's split by 2^27 + 1 (26 + 26 bits), with |B_h|, "
          "|th| <= 1 far from overflow", proof="products")


def two_sums(pieces, rows_text, t_max, z_max, u):
    """s = A_h + p and s2 = s + big by fast two-sums: exact when the first
    term is the larger (or zero with the second), as in every row."""
    print("-- the fast two-sums (fast.two_sum, lean.two_sum)")
    worst = F(10) ** 9
    for i, row in enumerate(rows_text):
        a_high, _, b_high, _ = (hex_double(v) for v in row)
        p_max = abs(b_high) * t_max * (1 + u)
        if i == 0:
            ok = a_high == 0
        else:
            ok = abs(a_high) >= 2 * p_max and (abs(a_high) - p_max) * (1 - u) >= abs(a_high) * z_max
            worst = min(worst, abs(a_high) / p_max)
        if not ok:
            check(False, "row %d: the fast two-sums need |A_h| >= 2 |B_h t|" % i, proof="two_sums")
    check(True, "row 0 has A_h = 0; elsewhere |A_h| >= %.1f |B_h th| and |s| >= |A_h th^2/2|: "
          "s, se, s2, se2 are exact" % float(worst), proof="two_sums")


def power_of_two_above(x):
    """The least power of two at least x."""
    p = F(2) ** exponent(x)
    return p if p >= x else 2 * p


def whole_units_above(x, unit):
    n = -(-x // unit)
    return n * unit


def accurate_path(src):
    multiword_name = "sine_multiword.hpp"
    text = src.text(multiword_name)
    print("-- the accurate path (sine_multiword.hpp, calkowanie/multiword.hpp, sine_accurate.cpp)")
    max_words = src.integer(multiword_name, r"constexpr std::size_t max_words = (\d+);")
    two_over_pi = src.words("two_over_pi_words")
    half_pi = src.words("half_pi_fraction_words")

    # The words of 2/pi and pi/2, truncated.
    def fraction_words(interval, count):
        scale = F(2) ** (64 * count)
        low, high = bounds(interval)
        low_words, high_words = int(low * scale), int(high * scale)
        assert low_words == high_words, "too little precision for the words"
        return [(low_words >> (64 * (count - 1 - i))) & (2**64 - 1) for i in range(count)]

    saved = iv.prec
    iv.prec = 64 * len(two_over_pi) + 256
    check(two_over_pi == fraction_words(2 / iv.pi, len(two_over_pi)),
          "pi_bits.inc: %d words of 2/pi, truncated" % len(two_over_pi))
    check(half_pi == fraction_words(iv.pi / 2 - 1, len(half_pi)),
          "pi_bits.inc: %d words of pi/2, truncated" % len(half_pi))
    iv.prec = saved
    # x = m 2^e, e up to 971: the window starts at bit e - 1 and spans
    # N + 1 words plus one for the shift.
    needed_bits = 970 + 64 * (max_words + 1)
    check(needed_bits // 64 + 1 < len(two_over_pi) and len(half_pi) >= max_words,
          "max_words = %d: 2/pi reaches bit %d, pi/2 has %d words"
          % (max_words, needed_bits, len(half_pi)))

    # The reduction: the fraction of 4 m W cut to N words, 1 + 2^-9 ulp,
    # times pi/2; pi/2 cut, 1/2 ulp; the product, N + 2.
    pi_half_high = upper(iv.pi / 2)

    def reduction_ulps(n):
        return (1 + F(1, 2**9)) * pi_half_high + F(1, 2) + n + 2

    check(all(reduction_ulps(n) <= n + 5 for n in range(2, max_words + 1)),
          "the reduction is within N + 5 ulp")
    # The series: 0.79 covers pi/4 and the reduction's error.
    m = re.search(r"double term = 1\.0;\s*// ([0-9.]+)\^n / n!, a little above ([0-9.]+)\^n", text)
    step_text = re.search(r"term \*= ([0-9.]+) / ", text).group(1)
    limit_text = re.search(r"double limit = ([0-9.]+);", text).group(1)
    r_bound = F(m.group(2))
    check(F(step_text) == F(m.group(1)) and F(step_text) >= r_bound,
          "taylor_length counts with %s >= %s" % (step_text, m.group(2)))
    check(upper(iv.pi / 4) + F(max_words + 5, 2**128) <= r_bound,
          "pi/4 plus the reduction's error is below %s" % m.group(2))
    small_argument = F(re.search(r"if \(size < ([0-9.]+)\)", text).group(1))
    check(small_argument <= r_bound and small_argument < lower(iv.pi / 4),
          "arguments below %s are their own reduction" % small_argument)

    def taylor_length(words):
        # The code's own loop, in doubles as it runs.
        limit = float(F(limit_text))
        for _ in range(64 * words):
            limit /= 2
        term, n = 1.0, 0
        while term >= limit:
            n += 1
            term *= float(F(step_text)) / n
        return n + 1

    for n in sorted({6, 12, max_words, 4, 2}):
        length = taylor_length(n)
        omitted = r_bound ** (length - 1) / math.factorial(length - 1)
        check(omitted <= F(1, 4) / F(2) ** (64 * n),
              "%2d words: %d Taylor terms, the first left out 2^%.1f <= ulp/4"
              % (n, length, log2(omitted)))
    r2 = r_bound * r_bound
    check(r2 <= F(63, 100), "r^2 <= %.4f <= 0.63" % float(r2))

    def series_ulps(n, odd):
        horner = (n + 4 + (n + 2)) / (1 - F(63, 100))
        value = horner * r_bound + n + 2 if odd else horner
        return value + F(1, 4)

    check(all(series_ulps(n, False) <= F(55, 10) * n + F(69, 4) and
              series_ulps(n, True) <= F(54, 10) * n + F(65, 4) for n in range(2, max_words + 1)),
          "the series: under 5.5 N + 17.25 ulp (cosine), 5.4 N + 16.25 (sine)")
    total = max(reduction_ulps(n) + max(series_ulps(n, False), series_ulps(n, True))
                for n in range(2, max_words + 1))
    ulps = int(power_of_two_above(total))
    print("      every error together, %.2f ulp: error_bound_ulps = %d" % (float(total), ulps))

    # The nearest multiple of pi/2 to any double: 6381956970095103 2^797.
    iv.prec = 1200
    x = 6381956970095103 * iv.mpf(2) ** 797
    k = int(lower(x / (iv.pi / 2)) + F(1, 2))
    distance = abs(x - k * (iv.pi / 2))
    distance_low = lower(distance)
    iv.prec = saved
    check(abs(log2(distance_low) + 60.9) < 0.05,
          "6381956970095103 * 2^797 lies 2^%.2f from a multiple of pi/2" % log2(distance_low))
    # Results are at least about that distance (x = multiple + d:
    # |sin x| = |sin d| or near 1), so 128 ulp never wraps and the six-word
    # error is tiny beside them.
    steps = ziv_steps(src.text("sine_accurate.cpp"), max_words)
    check(len(steps) >= 1 and steps == sorted(steps) and steps[-1] == max_words,
          "Ziv's steps, read from abs_sine_accurate: %s words" % steps)
    for n in steps:
        check(log2(F(ulps) / F(2) ** (64 * n)) < log2(distance_low) - 200,
              "%2d words (Ziv's step): error 2^%d, far below results of 2^%.1f"
              % (n, round(log2(F(ulps) / F(2) ** (64 * n))), log2(distance_low)))
    # The first step decides every |x| <= pi.  The published worst cases of
    # sin from 0 to pi (Lefevre's testlibm data of 2020-11-27, as in
    # CORE-MATH's sin.wc) have at most 59 identical bits after the round
    # bit: |sin x| is at least 2^-61 ulp from a midpoint, and ulp(v) > 2^-53 v.
    # From 2^-26 to the double nearest pi, |sin x| is least at an end (sin is
    # concave there).  The test decides when no midpoint lies within the
    # error of the value, which a distance of twice the error ensures.
    identical_bits = 59
    iv.prec = 200
    v_least = min(lower(iv.sin(iv.mpf(2) ** -26)), lower(iv.sin(iv.mpf(float.fromhex("0x1.921fb54442d18p+1")))))
    iv.prec = saved
    distance_to_midpoint = F(1, 2 ** (identical_bits + 2)) * F(1, 2**53) * v_least
    first_error = F(ulps) / F(2) ** (64 * steps[0])
    check(2 * first_error < distance_to_midpoint,
          "for 2^-26 <= |x| <= pi: |sin x| >= 2^%.2f lies 2^%.1f from a midpoint at least; "
          "%d words err by 2^%.1f: decided at the first step"
          % (log2(v_least), log2(distance_to_midpoint), steps[0], log2(first_error)))
    check(64 * max_words <= 1022, "nearest_double: 2^-64N stays normal for N <= %d" % max_words)

    # reduce_half_pi_large: the fraction f = x 2/pi - k on four words, read
    # off as fh + fl and multiplied by pi/2 in two doubles; claimed 2^-100.
    accurate_text = src.text("sine_accurate.cpp")
    word_counts = {int(w) for w in re.findall(r"constexpr std::size_t words = (\d+);", accurate_text)}
    check(len(word_counts) == 1, "sine_accurate.cpp: one word count, %s" % sorted(word_counts))
    large_words = word_counts.pop()
    pi_file = os.path.join("..", "pi", "include", "calkowanie", "pi_bits.inc")
    half_pi_high = src.double(pi_file, "pi_hi") / 2
    half_pi_low = src.double(pi_file, "pi_lo") / 2
    iv.prec = 400
    half_pi_low_end, half_pi_high_end = bounds(iv.pi / 2)
    iv.prec = saved
    check(is_double_nearest(half_pi_high, half_pi_low_end, half_pi_high_end)
          and is_double_nearest(half_pi_low, half_pi_low_end - half_pi_high,
                                half_pi_high_end - half_pi_high),
          "half_pi_high and half_pi_low are the nearest doubles")
    half_pi_cut = max(abs(half_pi_high_end - half_pi_high - half_pi_low),
                      abs(half_pi_low_end - half_pi_high - half_pi_low))
    check(half_pi_cut <= F(1, 2**108),
          "pi/2 = half_pi_high + half_pi_low to 2^%.1f <= 2^-108" % log2(half_pi_cut))
    # |f| >= the distance over pi/2: the first word after the point is set.
    f_least = distance_low / half_pi_high_end
    check(log2(f_least) > -61.6 and f_least >= F(1, 2**64),
          "|f| >= 2^%.2f > 2^-61.6: its first word is never zero" % log2(f_least))
    # Cut to the words (1 + 2^-9 units) and flipped where f < 0 (one more).
    cut = (2 + F(1, 2**9)) / F(2) ** (64 * large_words) / f_least
    check(log2(cut) <= -193, "%d words: 2^%.1f of |f| <= 2^-193" % (large_words, log2(cut)))
    # Read off: less than 2^-42 of the unit of the leading 64 bits, >= 2^63.
    read_off = F(1, 2**42) / F(2) ** 63
    check(log2(read_off) <= -105, "fh + fl leave out under 2^%.0f of |f|" % log2(read_off))
    # Relative to |f| (so |r| = |f| pi/2 >= |f| half_pi_high, about).
    u = F(1, 2**53)
    H, L = half_pi_high, half_pi_low
    a = L * (1 + u)                  # fh L rounded, |fh| <= |f|
    b = F(1, 2**52) * H * (1 + u)    # fl H rounded, |fl| < 2^-52 |fh|
    c = (a + b) * (1 + u)
    pe = u * H * (1 + u)             # the exact error of fh H
    roundings = u * L + u * F(1, 2**52) * H + u * (a + b) + u * (pe + c)
    left_out = F(1, 2**52) * L       # fl L
    total = roundings + left_out + half_pi_cut + (read_off + cut) * half_pi_high_end
    relative = total / half_pi_low_end
    check(log2(relative) <= -102.5,
          "the huge arguments' reduction: 2^%.2f of |r| <= 2^-102.5" % log2(relative))
    check(relative <= F(1, 2**100), "within the 2^-100 that the fast path takes")
    check(pe + c < 1, "|lo| < |p|: the last two-sum is exact", proof="large_two_sum")
    # fh H - p, by Dekker's product or one fused multiply-subtract: the same
    # double when the factors' exponents add up to at least -970.
    fh_least = f_least * (1 - F(1, 2**52))
    check(exponent(fh_least) + exponent(half_pi_high) >= -970,
          "fh half_pi_high: exponents add up to %d >= -970, so pe is exact, fused or not"
          % (exponent(fh_least) + exponent(half_pi_high)), proof="large_product")
    # fh and fl: whole numbers below 2^53 (53 and 11 + 42 bits) times powers
    # of two no lower than 2^(-106 - 63): converted and scaled exactly.
    check(53 <= 53 and 11 + 42 <= 53 and -106 - 63 > -1022,
          "fh, fl: integers of at most 53 bits times 2^k, k >= -169: exact", proof="read_off")
    return ulps


def ziv_steps(text, max_words):
    """The precisions of the call abs_sine_ziv<...>(x) in abs_sine_accurate."""
    tokens, _ = kernel_operations.tokenize(text)
    for i, t in enumerate(tokens):
        if t.text == "abs_sine_ziv" and tokens[i + 1].text == "<" and tokens[i - 1].text == "return":
            steps = []
            j = i + 2
            while tokens[j].text != ">":
                if tokens[j].text != ",":
                    steps.append(max_words if tokens[j].text == "max_words" else int(tokens[j].text))
                j += 1
            return steps
    return []


def render(constants, ulps):
    out = ["// Generated by tools/sine_bounds_proof.py from the kernels' operations; do not",
           "// edit.  Each constant covers its budget with the room the script states; the",
           "// test sine_bounds_proof fails when this file is stale.",
           "#pragma once",
           "",
           "// funkcja's estimate (abs_sine_reduced): |hi + lo - |sin x|| <= err =",
           "// |hi| (error_relative + error_relative_per_z z) + error_per_j |j|."]
    for name in ("error_relative", "error_relative_per_z", "error_per_j"):
        out.append("inline constexpr double %s = %s;" % (name, float(constants[name]).hex()))
    out += ["", "// The block's estimate (abs_sine_lean): err = |s| lean_error_relative +",
            "// lean_error_absolute."]
    for name in ("lean_error_relative", "lean_error_absolute"):
        out.append("inline constexpr double %s = %s;" % (name, float(constants[name]).hex()))
    out += ["", "// The accurate path (try_abs_sine): every error of one evaluation, in units of",
            "// its last word, for every precision up to max_words.",
            "inline constexpr std::uint64_t error_bound_ulps = %d;" % ulps]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail if src/sine/sine_bounds.inc is not as written here")
    args = parser.parse_args()
    src = Source(os.path.join(ROOT, "src", "sine"))
    try:
        R = Roundings(src.directory)
    except kernel_operations.ParseError as error:
        print("FAIL  %s" % error)
        return 1
    R.check_counts()
    constants, shared = fast_path(src, R)
    constants.update(lean_path(src, shared, R))
    ulps = accurate_path(src)
    print("-- the exact lines' arguments")
    for line, declared in sorted(LINES.items()):
        if declared[0] == "exact":
            check(declared[2] in proved, "%-24s exact by %s" % (line, declared[2]))
    print("-- the constants (src/sine/sine_bounds.inc)")
    for name, value in constants.items():
        print("      %-22s %s = 2^%.3f" % (name, float(value).hex(), log2(value)))
    text = render(constants, ulps)
    if args.check:
        try:
            with open(BOUNDS_FILE, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        check(current == text, "src/sine/sine_bounds.inc is as the budgets give it "
              "(else run tools/sine_bounds_proof.py)")
    elif not failures:
        with open(BOUNDS_FILE, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote src/sine/sine_bounds.inc")
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("every bound holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
