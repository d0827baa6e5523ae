#!/usr/bin/env python3
"""Writes the sine fixtures from mpmath (see sine_reference.py):

    tests/sine/sine_cases.inc       {x, |sin x| rounded to nearest, "group"}
    tests/sine/reduction_cases.inc  {x, k mod 4, r1, r2, r3}: r1 + r2 + r3 is
                               x - k pi/2 to about 160 bits

Run once from the top of the tree and commit the output:

    python3 tools/gen_sine_cases.py

or write them elsewhere (tests/sine/case_tables_check.py compares them so):

    python3 tools/gen_sine_cases.py --output-dir DIR

Groups of arguments:
  binade       a random double in every binade from 2^-1074 to 2^1023 and
               each power of two, random signs;
  near-pi/2    the doubles nearest k pi/2 and a few ulps around, small and
               huge k, both signs;
  closest      for every exponent, the double m 2^e nearest a multiple of
               pi/2 that continued fractions find, and its neighbours; the
               closest of all is 6381956970095103 * 2^797, at about 2^-60.9;
  published    hard-to-round arguments for sine in double precision from
               Lefevre's search (https://www.vinc17.net/research/testlibm/),
               as listed in the CORE-MATH project's sin.wc;
  found        arguments whose |sin x| comes closest to a midpoint between two
               doubles in runs of consecutive doubles (a seeded search here).
"""
import os
import random
import sys

import mpmath
from mpmath import mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sine_reference  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "sine")

# From Lefevre's worst cases for sin (testlibm-data, 2020-11-27), each with
# 46 to 59 identical bits after the round bit of sin x.
PUBLISHED = """
0x1.005023d32fee5p+1 0x1.00874a5f9fc33p-13 0x1.009ee184a02e7p-8 0x1.00aeab577dc9ap-11
0x1.00e730f98fd44p-9 0x1.00f620e3203b4p-7 0x1.0102947e7003bp-3 0x1.013b76f655be4p-4
0x1.015b4fa4d915bp-14 0x1.0192deafac33fp+0 0x1.01a1c30445418p-4 0x1.01a9891dd8e91p-4
0x1.0202c01ab4668p-11 0x1.0274e0d9c490bp-15 0x1.0285070f9f1bcp-5 0x1.02a31aed55ef6p-9
0x1.034c2318b3f2dp+0 0x1.03749c462134ep-3 0x1.039d88c480fccp-22 0x1.03dbb4ba9c5dap-21
0x1.040a4234a92ccp-20 0x1.04394261cffa6p-1 0x1.043e268ba402ap+1 0x1.05149eefb774ap-1
0x1.0518fffe634f2p-2 0x1.057e5c72ad274p+0 0x1.05eeb68fa23d4p-1 0x1.05f9d4d29a671p-1
0x1.065665ef772cbp-1 0x1.06800e629d672p-23 0x1.06800e629d673p-23 0x1.07d5978b896fcp+0
0x1.07edc73037d32p+1 0x1.08c495b034a31p+0 0x1.093026e62d889p+1 0x1.0aedf4dd4ccf8p-2
0x1.0ba1b997d2e32p+0 0x1.0c907e3aeb72cp-2 0x1.0d80ff9981295p+0 0x1.0e9f8bb095163p+1
0x1.0eb0a4929f5afp-1 0x1.0f94413988ba3p-1 0x1.104614176463ep+0 0x1.1065078d33361p+1
0x1.10b4048d92a67p+1 0x1.1398b2271821p+0 0x1.156eb7ebe052ep-1 0x1.164149539c81dp+1
0x1.17ea5cdc2dfabp-2 0x1.184a0aa58191dp-24 0x1.184a0aa58191ep-24 0x1.184a0aa58191fp-24
0x1.184a0aa58192p-24 0x1.184a0aa581921p-24 0x1.184a0aa581922p-24 0x1.191e692fcac47p-2
0x1.19b39fb3a447ep-2 0x1.1acbd0dc6d5c2p-1 0x1.1b44eae436cb3p-1 0x1.1b9648c38c55ep-23
0x1.1b9648c38c55fp-23 0x1.1c63df63d59dp-2 0x1.1cbccdb599edp-2 0x1.1da5d5a23306dp+0
0x1.1ef3fcf9c2943p-1 0x1.1fa6b462b1c81p+1 0x1.1faa24029ef88p-2 0x1.203cb9cfd8df4p-1
0x1.21deffc5e2111p-2 0x1.21f63ff409044p-23 0x1.21f63ff409045p-23 0x1.222e07323e776p-1
0x1.2272b995ca84ap-2 0x1.229c6ccf46682p-2 0x1.23f40dccdef72p+0 0x1.2645db00c9b84p+1
0x1.273a233829bc6p+0 0x1.276d5c5c9df2cp+1 0x1.28fef55a2d3a4p-1 0x1.29b798b1566fcp+1
0x1.2b355124f0498p-1 0x1.2cbe1bf2e4468p-2 0x1.2daf8e028c6c9p+0 0x1.2deeb2bb7fb7ap-23
0x1.2deeb2bb7fb7bp-23 0x1.2e8439fd922dep+1 0x1.2ebea3f228638p+1 0x1.2eec2492cd293p-1
0x1.2f2cc9bd434fbp+1 0x1.2f30447b2a812p-2 0x1.2fe531ebd1be7p-2 0x1.30298cd0ac51bp-2
0x1.306705e372fb7p+1 0x1.30c7efbee12acp-24 0x1.30c7efbee12adp-24 0x1.30c7efbee12aep-24
0x1.30c7efbee12afp-24 0x1.30c7efbee12bp-24 0x1.31186acde9643p-2 0x1.31a22ec73dd62p+1
0x1.34b19761f1f4bp+0 0x1.36bd8001bb569p+1 0x1.3721d2f8b5805p-1 0x1.3ada488786eacp-1
0x1.3af769a61402cp-2 0x1.3aff240e7a743p+1 0x1.3b727649b9393p+0 0x1.3fad7c8a838d2p-1
0x1.4057b989ba51dp-2 0x1.407f8eb75c76p+1 0x1.4598e584b6597p-2 0x1.45bd134f258cp-2
0x1.45dd7c26e54b9p-24 0x1.45dd7c26e54bap-24 0x1.45dd7c26e54bbp-24 0x1.45dd7c26e54bcp-24
0x1.45dd7c26e54bdp-24 0x1.46552b86d2836p+1 0x1.46c69bc213672p-2 0x1.49a4334fee0f3p+1
0x1.4b6ccc52c899cp-1 0x1.4bcc0c8872f76p+1 0x1.4e644e05f6f29p+1 0x1.4fe4ec9e946a4p-2
0x1.504e02d68ac0bp-1 0x1.51c4b9607790dp-23 0x1.51c4b9607790ep-23 0x1.5473f39abf1e6p+0
0x1.54b3504c6b4a3p-1 0x1.553151fbcd204p+0 0x1.55b92c74d29cbp+1 0x1.57006c1b011c8p+0
0x1.57103291e1dc5p-1 0x1.5723548f77d75p-1 0x1.5737aafdabdf3p-1 0x1.57d2baabad457p+1
0x1.58868e3115187p-24 0x1.58868e3115188p-24 0x1.58868e3115189p-24 0x1.58868e311518ap-24
0x1.5a6f19f60d638p-1 0x1.5c68997fe1bdap+0 0x1.5d9b876341713p+1 0x1.5e5fe5d033da6p+0
0x1.5f07120fe56a5p-23 0x1.5f07120fe56a6p-23 0x1.5f4b582359617p-2 0x1.63ee34129c226p-1
0x1.6417b6cbed906p-1 0x1.65ddbedbb99d2p-1 0x1.695b9b149a438p-24 0x1.695b9b149a439p-24
0x1.695b9b149a43ap-24 0x1.695b9b149a43bp-24 0x1.6a8730cd13abcp-1 0x1.6b750f7a7c116p-2
0x1.6ebdedd37ba17p+1 0x1.6f623e27cdb79p-1
"""

# Multiples of pi/2 whose nearest doubles the tests visit: small ones, and
# some whose doubles lie far apart (where an approximate pi/2 fails).
MULTIPLES = list(range(1, 33)) + [50, 64, 100, 101, 255, 256, 1000, 1001, 10**4, 10**5 + 1, 10**6,
                                  2**20 + 1, 10**9 + 7, 2**31, 10**12, 2**40 + 3, 10**15, 2**53 - 1,
                                  10**18, 2**64 + 1, 10**22, 10**30 + 13, 2**100, 10**50 + 1,
                                  10**100, 10**200 + 3, 10**300]
NEIGHBOURS = 3
SEARCH_RUNS = 16
SEARCH_LENGTH = 1 << 18
SCALE_BITS = 100
FOUND_KEPT = 40


def next_after(x, steps):
    """The double `steps` ulps from the finite double x (toward +inf for
    steps > 0), by its bits."""
    import struct
    bits = struct.unpack("<q", struct.pack("<d", x))[0]
    if bits < 0:
        bits = -(bits & 0x7fffffffffffffff)
    bits += steps
    if bits < 0:
        bits = (-bits) | (1 << 63)
    return struct.unpack("<d", struct.pack("<Q", bits & 0xffffffffffffffff))[0]


def double_of(value):
    return float(sine_reference.exact_fraction(value))


def binade_arguments(rng):
    out = []
    for e in range(-1074, 1024):
        sign = rng.choice((1.0, -1.0))
        out.append(sign * 2.0**e)
        if e < -1022:   # one bit of subnormal precision at this level
            low = 2**(e + 1074)
            mantissa = rng.randrange(low, 2 * low)
            out.append(-sign * mantissa * 2.0**-1074)
        else:
            mantissa = rng.randrange(2**52, 2**53)
            out.append(-sign * mantissa * 2.0**(e - 52))
    return out


def near_multiples():
    out = []
    for k in MULTIPLES:
        with mpmath.workprec(1200):
            center = double_of(k * mpmath.pi / 2)
        if center == float("inf"):
            continue
        for step in range(-NEIGHBOURS, NEIGHBOURS + 1):
            x = next_after(center, step)
            out.append(x if step % 2 == 0 else -x)
    return out


def closest_per_exponent():
    """For each exponent e (x = m 2^e, 2^52 <= m < 2^53), the multiple m of a
    continued-fraction denominator of 2^e / (pi/2) that leaves m 2^e nearest
    a multiple of pi/2; returns (all those doubles, the closest one)."""
    out = []
    best = (None, None)
    with mpmath.workprec(2400):
        half_pi = mpmath.pi / 2
        for e in range(-52, 972):
            alpha = mpmath.ldexp(1, e) / half_pi
            # Continued fraction of alpha: denominators q below 2^53.
            a0 = mpmath.floor(alpha)
            rest = alpha - a0
            q_prev, q = 0, 1
            while rest != 0:
                inverse = 1 / rest
                a = int(mpmath.floor(inverse))
                rest = inverse - a
                q_next = a * q + q_prev
                if q_next >= 2**53:
                    break
                q_prev, q = q, q_next
            m = q * ((2**53 - 1) // q)
            x = m * 2.0**e
            distance = abs(mpf(m) * mpmath.ldexp(1, e) - mpmath.nint(m * alpha) * half_pi)
            out.append(x)
            if best[0] is None or distance < best[1]:
                best = (x, distance)
    return out, best


def found_by_search(rng):
    """Runs of consecutive doubles x0 + i u (u the ulp of x0) in which
    |sin| is close to a cubic in i; the cubic's value in ulps of the result,
    followed exactly in integers by finite differences, shows which i bring
    |sin x| nearest a midpoint.  The best of each run are checked with the
    reference and the closest kept."""
    scale = 1 << SCALE_BITS
    half = scale >> 1
    candidates = []
    for run in range(SEARCH_RUNS):
        if run % 2 == 0:
            x0 = rng.uniform(0.8, 1000)
        else:
            x0 = rng.randrange(2**52, 2**53) * 2.0**rng.randrange(-60, -10)
        with mpmath.workprec(400):
            x = mpf(x0)
            u = mpmath.ldexp(1, int(mpmath.frexp(x0)[1]) - 53)
            s, c = mpmath.sin(x), mpmath.cos(x)
            sign = 1 if s > 0 else -1
            v = mpmath.ldexp(1, int(mpmath.frexp(abs(s))[1]) - 53)
            # sin(x + t) = s + c t - s t^2/2 - c t^3/6, in ulps of the result
            a = [sign * s / v, sign * c * u / v, -sign * s * u**2 / (2 * v), -sign * c * u**3 / (6 * v)]
            a = [int(mpmath.nint(term * scale)) for term in a]
        value = a[0]
        d1 = a[1] + a[2] + a[3]
        d2 = 2 * a[2] + 6 * a[3]
        d3 = 6 * a[3]
        best = []
        worst_kept = scale
        for i in range(SEARCH_LENGTH):
            distance = abs((value & (scale - 1)) - half)
            if distance < worst_kept:
                best.append((distance, i))
                if len(best) > 8:
                    best.sort()
                    best.pop()
                    worst_kept = best[-1][0]
            value += d1
            d1 += d2
            d2 += d3
        candidates += [next_after(x0, i) for _, i in best]
    scored = sorted((sine_reference.abs_sine(x)[1], x) for x in candidates)
    return [x for _, x in scored[:FOUND_KEPT]]


def write_sine_cases(groups, path):
    seen = set()
    lines = []
    hardest = []
    for name, xs in groups:
        for x in xs:
            if x in seen or x != x or abs(x) == float("inf"):
                continue
            seen.add(x)
            expected, distance = sine_reference.abs_sine(x)
            hardest.append((distance, x, name))
            lines.append(f'    {{{x.hex()}, {expected.hex()}, "{name}"}},\n')
    with open(path, "w") as out:
        out.write("// Generated by tools/gen_sine_cases.py with mpmath; do not edit.\n")
        out.write("// {x, |sin x| rounded to nearest, group of the argument}\n")
        out.writelines(lines)
    hardest.sort()
    return len(lines), hardest[:8]


def triple_double(fraction):
    parts = []
    for _ in range(3):
        part = float(fraction)
        parts.append(part)
        fraction -= sine_reference.Fraction(part)
    return parts


def write_reduction_cases(xs, path):
    with open(path, "w") as out:
        out.write("// Generated by tools/gen_sine_cases.py with mpmath; do not edit.\n")
        out.write("// {x, k mod 4, r1, r2, r3}: r1 + r2 + r3 = x - k pi/2 (k nearest x / (pi/2))\n")
        for x in xs:
            quadrant, remainder = sine_reference.reduce_half_pi(x)
            r1, r2, r3 = triple_double(remainder)
            out.write(f"    {{{x.hex()}, {quadrant}, {r1.hex()}, {r2.hex()}, {r3.hex()}}},\n")
    return len(xs)


def main():
    out_dir = FIXTURES
    if len(sys.argv) == 3 and sys.argv[1] == "--output-dir":
        out_dir = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: gen_sine_cases.py [--output-dir DIR]")
    rng = random.Random(20261215)
    closest, (extreme, distance) = closest_per_exponent()
    print(f"closest to a multiple of pi/2: {extreme.hex()} at 2^{float(mpmath.log(distance, 2)):.2f}")
    published = [float.fromhex(token) for token in PUBLISHED.split()]
    extreme_neighbours = [next_after(extreme, s) for s in range(-NEIGHBOURS, NEIGHBOURS + 1)]
    closest_all = closest + [-x for x in closest[::7]] + extreme_neighbours + [-x for x in extreme_neighbours]
    groups = [
        ("binade", binade_arguments(rng)),
        ("near-pi/2", near_multiples()),
        ("closest", closest_all),
        ("published", published + [-x for x in published[::5]]),
        ("found", found_by_search(rng)),
    ]
    count, hardest = write_sine_cases(groups, os.path.join(out_dir, "sine_cases.inc"))
    print(f"sine_cases.inc: {count} arguments; nearest a midpoint:")
    for d, x, name in hardest:
        print(f"  {x.hex():>26} {name:10} {d:.3g} ulp")

    big = [x for x in groups[0][1] if abs(x) >= 2.0**20]
    reduction_xs = (extreme_neighbours + [-extreme] + closest[::4] + big[::6] + near_multiples()[::2]
                    + [1.0, -0.5, 0.78, 0.7853981633974483, 2.0, 1e-300, 5e-324, 0.0])
    count = write_reduction_cases(list(dict.fromkeys(reduction_xs)), os.path.join(out_dir, "reduction_cases.inc"))
    print(f"reduction_cases.inc: {count} arguments")


if __name__ == "__main__":
    main()
