#!/usr/bin/env python3
"""The sine's error bounds, recomputed from the constants the code uses.

    python3 tests/sine_bounds_proof.py [source directory]

Reads the constants out of src/sine (sine_kernel.hpp, sine_table.inc,
sine_multiword.hpp, sine_accurate.cpp, include/calkowanie/pi_words.inc, and
the fused operations of the paths built for FMA) and proves
again each bound that the comments there state: the fast path's error
budget, the pieces of pi/512 and the table, the degrees of its polynomials,
the 2^-26 cutoff, the rounding test's err, and the accurate path's word
counts, series lengths and ulp bounds.  Transcendental values come from
mpmath's interval arithmetic, everything else is exact rational arithmetic.
A constant changed in the code without its proof makes a check fail, and
the script ends with status 1.

Only the worst cases are recomputed; the figures in the comments (2^-137.3
and the like) are the logarithms printed here, rounded up.
"""
import math
import os
import re
import sys
from fractions import Fraction as F

from mpmath import iv

iv.prec = 400

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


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
        m = re.search(r"%s\{\{(.*?)\}\}" % array, self.text(os.path.join("include", "calkowanie", "pi_words.inc")), re.S)
        return [int(w, 16) for w in re.findall(r"0x([0-9a-f]+)u", m.group(1))]


def fast_path(src):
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
    rel = src.double(kernel, "error_relative")
    rel_z = src.double(kernel, "error_relative_per_z")
    per_j = src.double(kernel, "error_per_j")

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
          "x * inverse_pi_512 stays below 2^51 for |x| < 2^%g, so adding 1.5 * 2^52 rounds it"
          % log2(high_cut))
    for i, c in enumerate(pieces[:3], 1):
        bits = significant_bits(c)
        check(bits is not None and bits + j_bits <= 53,
              "j < 2^%d and C%d has %s bits: j C%d is exact" % (j_bits, i, bits, i))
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
          "d = s - th and e2 = d - j C3 are exact" % (log2(d_max), log2(grain)))
    rest = spacing - interval(sum(pieces))
    gap = max(abs(lower(rest)), abs(upper(rest)))
    print("      |pi/512 - (C1 + C2 + C3 + C4)| = 2^%.2f" % log2(gap))
    # t = th + tl: |t| <= pi/1024, widened by the rounding of x 512/pi
    # (at most 2^-51 of j after the product's rounding, times pi/512).
    t_max = upper(spacing / 2) + F(j_max) * u * 4 * upper(spacing)
    check(log2(t_max) < -8.3, "|t| <= 2^%.3f < 2^-8.3" % log2(t_max))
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
        "j C4 rounded": u * c4,
        "tl = e2 - j C4 rounded (|j C4| part)": u * c4,
        "B_l times the j C4 in tl, left out": u / 2 * c4,
    }
    for what, value in j_terms.items():
        print("      %-45s 2^%.2f j" % (what, log2(value)))
    j_sum = sum(j_terms.values())
    check(j_bits <= 28 and log2(j_sum) <= -135.7,
          "j < 2^%d below 2^%g, and the j terms are within the budget's 2^-135.7 j"
          % (j_bits, log2(high_cut)))
    check(4 * j_sum <= per_j,
          "the j terms, 2^%.2f j, taken four times over, fit error_per_j = 2^%g"
          % (log2(j_sum), log2(per_j)))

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
    relative_terms = {
        # tl's rounding of e2, then the rounding of B_h tl (|tl| within
        # e2 + j C4 and the latter counted above), each times |B t| / v.
        "tl rounded (|e2| part), B tl rounded": (u * e2_rel + u * (e2_rel + u)) * bt_ratio,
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
    check(log2(relative_terms["huge arguments: 2^-100 |r|"]) <= -99.3,
          "the huge arguments' term is within its 2^-99.3")
    check(sum(relative_terms.values()) <= F(1) / F(2) ** F(985, 10),
          "the relative terms, 2^%.2f v, within the budget's 2^-98.5 v"
          % log2(sum(relative_terms.values())))
    # The test rounds lo -+ err (2^-106 hi each side) and err itself.
    test_rounding = F(1, 2**105)
    relative_sum = sum(relative_terms.values()) + test_rounding
    check(relative_sum <= rel,
          "the relative terms with the test's rounding, 2^%.2f v, fit error_relative = 2^%g"
          % (log2(relative_sum), log2(rel)))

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
    # sin_tail = t z (s3 + z (s5 + z s7)): t rounded (3 times in t^3), z, t z,
    # the sum, the product, then B_h sin_tail and its addition to `small`
    # (u each), relative to |t|^3/6, i.e. z |B t| / 6.
    steps_sin = 3 + 1 + 1 + 1 + 1 + 1
    sin_part = (steps_sin * u + coefficient_error + 2 * u * z_max / 20) / 6 * bt_ratio / u
    # A_h th^2/2: th^2 = q + qe exactly and s2's error kept in se2, so one
    # rounding (A_h q), relative to |A| z/2; the cosine tail A z^2/24 adds
    # its four roundings.
    cos_part = (u / 2 + 4 * u * z_max / 24) * a_ratio / u
    # `small` after adding B_h (sin t - t), and low, hold |B t| z/6 each.
    low_sum = 2 * u * bt_ratio / 6 / u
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
    check(z_sum <= F(295, 100), "the z terms, %.3f u z v, within the budget's 2.95 u z v"
          % float(z_sum))
    check(2 * z_sum <= rel_z / u, "error_relative_per_z = %g u holds them twice over"
          % float(rel_z / u))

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
    fused_multiply_adds(src)
    return {
        "z_max": z_max, "j_max": j_max, "j_sum": j_sum, "a_ratio": a_ratio,
        "bt_ratio": bt_ratio, "coefficient_error": coefficient_error,
        "coefficients": coefficients, "tails": (sine_degrees[-1] + 2, cosine_degrees[-1] + 2),
        "relative": {k: v for k, v in relative_terms.items() if not k.startswith("huge")},
        "row0": rows_text[0],
    }


def lean_path(src, shared):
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
    rel = src.double(lean, "lean_error_relative")
    absolute = src.double(lean, "lean_error_absolute")
    print("-- the block's shorter estimate (sine_lean_kernel.hpp)")
    # t' = th + tl rounded, z' = t'^2 rounded: 3u of z.
    # cos t - 1 = z (-1/2 + z (c4 + z c6)): z' 3u; c4 + z c6 (product and
    # sum, below z/24 of 1/2 and its coefficient errors); z h1 (product) and
    # - 1/2 (sum) 2u; the last product u.  Relative to z/2, times |A_h| <= |A|.
    next_sine, next_cosine = shared["tails"]
    cos_relative = 3 * u + 2 * u + u + z / 12 * (2 * u + ce) \
        + z ** ((next_cosine - 2) // 2) * 2 / math.factorial(next_cosine)
    # sin t - t = t z (s3 + z (s5 + z s7)): t' u, z' 3u, t' z' u, Horner's two
    # steps (products and sums, the inner one below z/20 of s3) 2u, the
    # product u, the coefficients; relative to |t|^3/6, times |B_h t| <= |B t|.
    sin_relative = u + 3 * u + u + 2 * u + z / 20 * (2 * u + ce) + u + ce \
        + z ** ((next_sine - 3) // 2) * 6 / math.factorial(next_sine)
    cos_term = a_ratio * z / 2 * cos_relative
    sin_term = bt_ratio * z / 6 * sin_relative
    # low's last two steps: A_h C and B_h S rounded (unfused), then the sums
    # |L5| <= |A| z/2 + ... and |L6| <= |L5| + |B t| z/6, u each.
    big = a_ratio * z / 2 * (1 + cos_relative)
    small = bt_ratio * z / 6 * (1 + sin_relative)
    low_roundings = u * (big + small) + u * (big + (big + small))
    left_out = u / 2 * a_ratio * z / 2 + u / 2 * bt_ratio * z / 6
    test_rounding = u * (big + small) + u * rel
    # The first four terms of low are each below 2u v; their sums' roundings,
    # with B_l tl left out, are below 2^-100 v.
    early = 4 * u * 8 * u * 3
    z_terms = {
        "cos t - 1: t, z, Horner, times A_h": cos_term,
        "sin t - t: t, z, t z, Horner, times B_h": sin_term,
        "the roundings of low's last two steps": low_roundings,
        "A_l (cos t - 1) and B_l (sin t - t), left out": left_out,
        "the test's rounding of low -+ err": test_rounding,
    }
    for what, value in z_terms.items():
        print("      %-45s %.3f u z v" % (what, float(value / (u * z))))
    relative = sum(shared["relative"].values()) + early
    print("      %-45s 2^%.2f v" % ("the reduction and the table, as above", log2(relative)))
    total = sum(z_terms.values()) + relative
    j_part = shared["j_sum"] * shared["j_max"]
    print("      total: 2^%.2f v + 2^%.2f" % (log2(total), log2(j_part)))
    check(log2(total) <= -66 and log2(j_part) <= -107.7,
          "the budget's 2^-66 v + 2^-107.7 hold")
    # err = |s| rel + abs rounded down by at most u, and |s| >= v (1 - 2^-16):
    # s + low is within (1.2 z + 2^-60) v of +-v.
    s_low = 1 - (big + small) - F(1, 2**60)
    check(log2(1 - s_low) < -16, "|s| >= v (1 - 2^%.2f)" % log2(1 - s_low))
    check(3 * total <= rel * s_low * (1 - u) and 3 * j_part <= absolute * (1 - u),
          "err = |s| 2^%g + 2^%g covers the budget three times over"
          % (log2(rel), log2(absolute)))
    # The block takes every |x| < 2^20 to this estimate, the tiny ones too.
    # Below 2^-26, j = 0 and row 0 holds A = 0, B = 1 exactly: th = x, tl = 0,
    # s = x, se = 0, and pe = 0 exactly (fused, 1 x - x; Dekker's, with B
    # split as 1 + 0, (x_h - x) + x_l, where x_l = x - x_h is exact and so is
    # its negative x_h - x, even for subnormal x, whose differences are
    # multiples of 2^-1074 below both).  Only z, t z and the products after
    # them may underflow, each losing at most 2^-1075 outright, which the
    # absolute term dwarfs; the relative budget above holds for the rest.
    row0 = [hex_double(v) for v in shared["row0"]]
    underflow = 8 * F(1, 2**1075)
    check(row0 == [0, 0, 1, 0] and 3 * underflow <= absolute,
          "below 2^-26: row 0 is (0, 0, 1, 0), s = x exactly, and underflow (2^%.0f) "
          "is within lean_error_absolute" % log2(underflow))
    for x in [5e-324, 2.5e-323, 2.0 ** -1022 * 1.75, 2.0 ** -1000 / 3, 2.0 ** -60 / 7]:
        c = x * 134217729.0
        x_high = c - (c - x)
        x_low = x - x_high
        pe = ((1.0 * x_high - x) + 1.0 * x_low) + 0.0 * x_high + 0.0 * x_low
        check(pe == 0.0, "Dekker's pe for B = 1 and x = %r is 0" % x)
    # The fast two-sum and pe: the kernel's own reasoning (checked above).
    kernel = src.text(lean)
    check("exact_product_error<FmaRegister>(row.b_high, th, p)" in kernel
          and "(row.a_high - s) + p" in kernel,
          "s + se + pe = A_h + B_h th exactly, as in funkcja's fast path")
    one_rounding_less = "the rounding of a b left out, counted in the budget"
    nested_cos = "z,T{}+cos_6,T{}+cos_4"
    nested_sin = "z,T{}+sin_7,T{}+sin_5"
    expected = {
        nested_cos: one_rounding_less,
        "z,multiply_add<FmaRegister>(%s),T{}-0.5" % nested_cos: one_rounding_less,
        nested_sin: one_rounding_less,
        "z,multiply_add<FmaRegister>(%s),T{}+sin_3" % nested_sin: one_rounding_less,
        "row.b_low,th,low": one_rounding_less + " (B_l th, within the 2u of the early terms)",
        "row.b_high,tl,low": one_rounding_less + " (B_h tl, likewise)",
        "row.a_high,cos_minus_one,low": one_rounding_less,
        "row.b_high,sin_minus_t,low": one_rounding_less,
        "absolute(s),T{}+lean_error_relative,T{}+lean_error_absolute":
            "err, rounded by at most u either way",
    }
    found = call_arguments(kernel, "multiply_add<FmaRegister>")
    for arguments in found:
        print("      multiply_add(%s): %s" % (arguments, expected.get(arguments, "NOT LISTED")))
    check(sorted(found) == sorted(expected),
          "the %d fused multiply-adds are the %d listed" % (len(found), len(expected)))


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
    print("-- the fused products (sine_kernel.hpp, the AVX2+FMA and AVX-512 paths)")
    accurate = src.text("sine_accurate.cpp")
    check(re.search(r"pe = fused_product_error<FmaRegister>\(b_high, th, p\);", kernel) is not None
          and re.search(r"qe = fused_product_error<FmaRegister>\(th, th, q\);", kernel) is not None
          and re.search(r"return fused_product_error<FmaRegister>\(a, b, p\);", kernel) is not None
          and len(re.findall(r"fused_product_error<FmaRegister>\(", kernel)) == 3
          and "return fused_multiply<true, FmaRegister>(a, b, p);" in kernel
          and "return FmaRegister::multiply_subtract(a, b, c);" in kernel
          and fused_operations(src, "multiply_subtract"),
          "only pe and qe are fused in the kernel, each as a b - p rounded once")
    check(re.findall(r"exact_product_error<void>\(([^)]*)\)", accurate)
          == ["fh, half_pi_high, p"] and "exact_product_error" not in
          kernel.replace("inline T exact_product_error(", ""),
          "and fh half_pi_high in the huge arguments' reduction, by Dekker's product "
          "(checked below)")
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
          % (exponent(th_least) + exponent(b_least)))
    check(2 * exponent(th_least) >= -970,
          "th^2: exponents add up to %d >= -970, so qe is exact" % (2 * exponent(th_least)))


def call_arguments(text, name):
    """The argument lists of every call of `name` in text, nested ones too,
    with the white space taken out."""
    found = []
    start = text.find(name + "(")
    while start != -1:
        i = start + len(name) + 1
        depth = 1
        while depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        found.append(re.sub(r"\s+", "", text[start + len(name) + 1:i - 1]))
        start = text.find(name + "(", start + 1)
    return found


def fused_multiply_adds(src):
    """The paths built for FMA round each multiply_add(a, b, c) = a b + c once,
    where the others round a b and then the sum.  Where a b is exact the two
    give the same double.  Elsewhere the fused error, at most half an ulp of
    a b + c, is within the two roundings' half an ulp of a b and of the sum,
    which is what the budget allows the operation (the unfused error of each
    is bounded in the standard model, and the fused one by the same terms
    less the product's): the bound proved above holds for both paths.  This
    checks that the fused operations are exactly those listed, so that a new
    one cannot slip in unexamined."""
    kernel = src.text("sine_kernel.hpp")
    print("-- the fused multiply-adds (sine_kernel.hpp, the AVX2+FMA and AVX-512 paths)")
    exact_product = "a b exact: the same double fused or not"
    one_rounding_less = "the rounding of a b left out, within the budget's two"
    nested_sine = "z,sin_7,sin_5"
    nested_error = "z,error_relative_per_z,error_relative"
    nested_small = "a_high,square_rest,a_low*q"
    expected = {
        "x,T{}+inverse_pi_512,T{}+round_to_integer":
            "x 512/pi not rounded before j is: |t| within the widening allowed for",
        "j,T{}-pi_512_1,x": exact_product + " (j C1, checked above)",
        "j,T{}-pi_512_2,t0": exact_product + " (j C2, checked above)",
        "j,T{}-pi_512_3,s": exact_product + " (j C3, checked above)",
        "j,T{}-pi_512_3,d": exact_product + " (j C3), and d - j C3 a double (checked above)",
        "j,T{}-pi_512_4,e2": one_rounding_less + " (j C4 rounded)",
        nested_sine: one_rounding_less + " (Horner)",
        "z,multiply_add<FmaRegister>(%s),sin_3" % nested_sine: one_rounding_less + " (Horner)",
        "z,cos_6,cos_4": one_rounding_less + " (the cosine tail)",
        "2.0*th,tl,qe": one_rounding_less + " (t^2 - q)",
        "b_low,th,b_high*tl": one_rounding_less + " (B_l th)",
        nested_small: one_rounding_less + " (A_h (t^2 - q))",
        "multiply_add<FmaRegister>(%s),-0.5,small" % nested_small:
            exact_product + " (times -1/2)",
        "a_high,cos_tail,small": one_rounding_less + " (A_h times the cosine tail)",
        "b_high,sin_tail,small": one_rounding_less + " (B_h times the sine tail)",
        nested_error: one_rounding_less + " (err, whose rounding the constants leave room for)",
        "hi,multiply_add<FmaRegister>(%s),r.j*error_per_j" % nested_error:
            one_rounding_less + " (err, likewise)",
    }
    found = call_arguments(kernel, "multiply_add<FmaRegister>")
    for arguments in found:
        print("      multiply_add(%s): %s" % (arguments, expected.get(arguments, "NOT LISTED")))
    check(sorted(found) == sorted(expected),
          "the %d fused multiply-adds are the %d listed" % (len(found), len(expected)))
    check("return FmaRegister::multiply_add(a, b, c);" in kernel
          and fused_operations(src, "multiply_add") and "return a * b + c;" in kernel,
          "fused: c = a b + c rounded once; unfused: a * b + c as written")


# Each path built for FMA supplies the kernel's fused operations in its own
# source file, as one instruction of its set (sine_kernel.hpp, FmaRegister).
FUSED_OPERATIONS = {
    "sine_fused.cpp": {"multiply_add": "std::fma(a, b, c)",
                       "multiply_subtract": "std::fma(a, b, -c)"},
    "sine_block_avx2_fma.cpp": {"multiply_add": "_mm256_fmadd_pd(a, b, c)",
                                "multiply_subtract": "_mm256_fmsub_pd(a, b, c)"},
    "sine_block_avx512.cpp": {"multiply_add": "_mm512_fmadd_pd(a, b, c)",
                              "multiply_subtract": "_mm512_fmsub_pd(a, b, c)"},
}


def fused_operations(src, name):
    """Whether every path's name(a, b, c) returns its one fused instruction."""
    found = True
    for path, operations in FUSED_OPERATIONS.items():
        body = re.search(r"static \w+ %s\(\w+ a, \w+ b, \w+ c\)\s*\{\s*return ([^;]*);"
                         % name, src.text(path))
        print("      %s %s: %s" % (path, name, body.group(1) if body else "NOT FOUND"))
        found = found and body is not None and body.group(1) == operations[name]
    return found


def accurate_path(src):
    multiword_name = "sine_multiword.hpp"
    text = src.text(multiword_name)
    print("-- the accurate path (sine_multiword.hpp, multiword.hpp, sine_accurate.cpp)")
    max_words = src.integer(multiword_name, r"constexpr std::size_t max_words = (\d+);")
    ulps = src.integer(multiword_name, r"constexpr std::uint64_t error_bound_ulps = (\d+);")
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
          "pi_words.inc: %d words of 2/pi, truncated" % len(two_over_pi))
    check(half_pi == fraction_words(iv.pi / 2 - 1, len(half_pi)),
          "pi_words.inc: %d words of pi/2, truncated" % len(half_pi))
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
    check(total <= ulps, "every error together, %.2f ulp, within error_bound_ulps = %d"
          % (float(total), ulps))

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
    for n in (6, 12, max_words):
        accurate = re.search(r"try_abs_sine<%s>" % (n if n != max_words else "max_words"),
                             src.text("sine_accurate.cpp"))
        check(accurate is not None and log2(F(ulps) / F(2) ** (64 * n)) < log2(distance_low) - 200,
              "%2d words (Ziv's step): error 2^%d, far below results of 2^%.1f"
              % (n, round(log2(F(ulps) / F(2) ** (64 * n))), log2(distance_low)))
    check(64 * max_words <= 1022, "nearest_double: 2^-64N stays normal for N <= %d" % max_words)

    # reduce_half_pi_large: the fraction f = x 2/pi - k on four words, read
    # off as fh + fl and multiplied by pi/2 in two doubles; claimed 2^-100.
    accurate_text = src.text("sine_accurate.cpp")
    word_counts = {int(w) for w in re.findall(r"constexpr std::size_t words = (\d+);", accurate_text)}
    check(len(word_counts) == 1, "sine_accurate.cpp: one word count, %s" % sorted(word_counts))
    large_words = word_counts.pop()
    half_pi_high = src.double("sine_accurate.cpp", "half_pi_high")
    half_pi_low = src.double("sine_accurate.cpp", "half_pi_low")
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
    check(pe + c < 1, "|lo| < |p|: the last two-sum is exact")
    # fh H - p by Dekker's product: exact when the factors' exponents add up
    # to at least -970.
    fh_least = f_least * (1 - F(1, 2**52))
    check(exponent(fh_least) + exponent(half_pi_high) >= -970,
          "fh half_pi_high: exponents add up to %d >= -970, so pe is exact"
          % (exponent(fh_least) + exponent(half_pi_high)))


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..")
    src = Source(os.path.join(directory, "src", "sine"))
    shared = fast_path(src)
    lean_path(src, shared)
    accurate_path(src)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("every bound holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
