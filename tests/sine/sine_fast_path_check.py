#!/usr/bin/env python3
"""Holds the fast path's error bound against mpmath.

    sine_fast_path_check.py [--fused] [--lean | --short] DUMP_PROGRAM [COUNT [SEED]]

With --fused, the estimate of the paths built for FMA (status 77, skipped,
where the processor has none); else the one with Dekker's products.  With
--lean, the block's shorter estimate, whose decided value hi + (lo - err) is
checked too.  With --short, the short estimates of the sums' count of
units, which has no rounding test: |sin x| and |cos x| estimated, and
|sin(x + k theta)| turned on from them k times, k to 15; each error must
stay within its bound itself, 2^-52.2 + k 2^-50.35 in absolute terms,
derived term by term (calkowanie/sine_terms.hpp), where the count leaves
twenty times the largest.  COUNT is then the estimates checked, a
seventeenth of it the arguments.

COUNT is 10^6 unless given, or the environment's CALKOWANIE_LONG_COUNT
(which CI sets).

Runs sine_fast_path_dump and, for every argument, compares the unrounded
hi + lo with |sin x| at 200 bits.  Fails if any error exceeds a quarter of
the bound err the fast path claims (the bound is a worst case, so the errors
seen must stay well inside it), or if funkcja(x) is not |sin x| rounded to
nearest where the fast path decided it.  Prints the largest error/bound
ratio and how often the rounding test left the argument to the accurate path.
"""
import os
import subprocess
import sys

import mpmath

mpmath.mp.prec = 200


def check_short(dump):
    worst = 0.0
    worst_line = None
    failures = 0
    lines = dump.splitlines()
    for line in lines:
        values = [float.fromhex(v) for v in line.split()]
        x, theta, turns, cosine = values[0], values[1], values[2:-1], values[-1]
        checks = [(abs(mpmath.cos(mpmath.mpf(x))), cosine, 2.0**-52.2)]
        for k, got in enumerate(turns):
            angle = mpmath.mpf(x) + k * mpmath.mpf(theta)
            checks.append((abs(mpmath.sin(angle)), got, 2.0**-52.2 + k * 2.0**-50.35))
        for exact, got, bound in checks:
            ratio = float(abs(mpmath.mpf(got) - exact)) / bound
            if ratio > worst:
                worst, worst_line = ratio, line.split()[:2]
            if ratio > 1.0:
                failures += 1
                if failures <= 20:
                    print("error beyond the bound: x, theta = %s, error/bound = %.3f"
                          % (" ".join(line.split()[:2]), ratio))
    print("%d failures; %d arguments, %d estimates each, largest error/bound %.4f (x, theta = %s)"
          % (failures, len(lines), len(lines[0].split()) - 2 if lines else 0, worst,
             " ".join(worst_line) if worst_line else "-"))
    return 1 if failures else 0


def main():
    arguments = sys.argv[1:]
    products = "dekker"
    if arguments and arguments[0] == "--fused":
        products = "fused"
        arguments = arguments[1:]
    kind = []
    if arguments and arguments[0] in ("--lean", "--short"):
        kind = [arguments[0][2:]]
        arguments = arguments[1:]
    # The short estimate's bound is its budget, not a worst case with room.
    most = 1.0 if kind == ["short"] else 0.25
    program = arguments[0]
    count = arguments[1] if len(arguments) > 1 else os.environ.get("CALKOWANIE_LONG_COUNT", "1000000")
    if kind == ["short"]:
        # Seventeen estimates an argument: as many checks in all as the
        # others make.
        count = str(max(1, int(float(count)) // 17))
    seed = arguments[2] if len(arguments) > 2 else "1"
    run = subprocess.run([program, count, seed, products] + kind, capture_output=True, text=True)
    if run.returncode == 77:
        print(run.stderr, end="")
        return 77
    run.check_returncode()
    dump = run.stdout
    if kind == ["short"]:
        return check_short(dump)
    worst = 0.0
    worst_x = None
    undecided = 0
    failures = 0
    lines = dump.splitlines()
    for line in lines:
        x, hi, lo, err, f = (float.fromhex(v) for v in line.split())
        exact = abs(mpmath.sin(mpmath.mpf(x)))
        ratio = float(abs(mpmath.mpf(hi) + mpmath.mpf(lo) - exact) / mpmath.mpf(err))
        if ratio > worst:
            worst, worst_x = ratio, x
        if ratio > most:
            failures += 1
            if failures <= 20:
                    print("error beyond %g of the bound: x = %s, error/bound = %.3f"
                      % (most, x.hex(), ratio))
        if kind == ["short"]:
            continue
        decided = hi + (lo - err) == hi + (lo + err)
        undecided += 0 if decided else 1
        if decided and (f != float(exact) or (kind and hi + (lo - err) != float(exact))):
            failures += 1
            if failures <= 20:
                    print("wrong: x = %s gives %s, correctly rounded %s"
                      % (x.hex(), f.hex(), float(exact).hex()))
    print("%d failures; %d arguments, largest error/bound %.4f (x = %s), %d left to the accurate path"
          % (failures, len(lines), worst, worst_x.hex() if worst_x is not None else "-", undecided))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
