#!/usr/bin/env python3
"""The long randomized comparison of the sine with mpmath.

    python3 tests/sine/sine_random_check.py SINE_CHECK [--accurate | --products P | --width W]
                                       [-n N] [--seed S]

draws N arguments (default 10^6, or the environment's
CALKOWANIE_LONG_COUNT, which CI sets; a third uniform on [0, 1000], a third
across the binades from 2^-1074 to 2^1023, a third within 2^20 ulps of a
multiple of pi/2 up to 10^6 pi/2; random signs), runs the program
SINE_CHECK (sine_check.cpp beside this file) on them and compares every result, bit for
bit, with |sin x| rounded to nearest from mpmath (tools/sine_reference.py).
With --products P (dekker, fused) they go through funkcja with its exact
products taken that way; with --width W (sse2, avx2, avx2_fma, avx512)
through the block sine on that vector width instead of funkcja.  What the
processor lacks is skipped (status 77, as SINE_CHECK gives).
Prints the count of differences and the first few; status 1 if any.
"""
import argparse
import math
import os
import random
import subprocess
import sys
import time

import mpmath

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import sine_reference  # noqa: E402

# The reference starts at 128 bits; its own rounding test raises the
# precision for the few values near a midpoint (see sine_reference.py).
PRECISION = 128
# SINE_CHECK's status for a vector width the processor lacks; CTest's skip.
SKIPPED = 77


def draw(rng, count):
    half_pi = mpmath.pi / 2
    xs = []
    for i in range(count):
        kind = i % 3
        if kind == 0:
            x = rng.uniform(0.0, 1000.0)
        elif kind == 1:
            e = rng.randrange(-1074, 1024)
            if e < -1022:
                x = rng.randrange(1 << (e + 1074), 1 << (e + 1075)) * 2.0**-1074
            else:
                x = rng.randrange(2**52, 2**53) * 2.0**(e - 52)
        else:
            center = float(rng.randrange(1, 10**6) * half_pi)
            x = center + rng.randrange(-2**20, 2**20) * math.ulp(center)
        xs.append(-x if rng.random() < 0.5 else x)
    return xs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--accurate", action="store_true", help="check the accurate path, not funkcja")
    parser.add_argument("--products", help="check funkcja with its products taken this way")
    parser.add_argument("--width", help="check abs_sine_block on this vector width")
    parser.add_argument("-n", type=int, default=int(os.environ.get("CALKOWANIE_LONG_COUNT", 10**6)))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    mpmath.mp.prec = 200
    rng = random.Random(args.seed)
    xs = draw(rng, args.n)
    command = [args.program] + (["--accurate"] if args.accurate else [])
    if args.products:
        command += ["--products", args.products]
    if args.width:
        command += ["--width", args.width]
    started = time.monotonic()
    run = subprocess.run(command, input="".join(x.hex() + "\n" for x in xs),
                         capture_output=True, text=True, check=False)
    program_seconds = time.monotonic() - started
    if run.returncode == SKIPPED:
        sys.stderr.write(run.stderr)
        return SKIPPED
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        print(f"{args.program} failed with status {run.returncode}")
        return 1
    results = run.stdout.split()
    if len(results) != len(xs):
        print(f"expected {len(xs)} results, got {len(results)}")
        return 1

    wrong = 0
    for x, text in zip(xs, results):
        got = float.fromhex(text)
        expected, distance = sine_reference.abs_sine(x, PRECISION)
        if got.hex() != expected.hex():
            wrong += 1
            if wrong <= 10:
                print(f"x = {x.hex()}: got {got.hex()}, expected {expected.hex()} "
                      f"({distance:.3g} ulp from a midpoint)")
    print(f"{len(xs)} arguments, {wrong} not correctly rounded "
          f"({program_seconds:.1f} s in {os.path.basename(args.program)})")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
