#!/usr/bin/env python3
"""The --table run shows the midpoint rule's second order.

On [0, 3] (no kink inside) the method's error is (b - a) h^2 / 24 times the
mean of |sin|, to first order: tenfold counts divide it by 100.  While it
dominates, each row's ratio must be near 100, and the true error near the
method's error; at large counts the loop's rounding, not the method, is
what is left (on [0, 3] from about 10^5 on).  Checked on the --json output.
"""
import json
import subprocess
import sys

RUN = ["--table", "--json", "0", "3", "10000"]


def main():
    program = sys.argv[1:]
    rows = json.loads(subprocess.run(program + RUN, capture_output=True, check=True,
                                     timeout=60).stdout)
    counts = [row["n"] for row in rows]
    if counts != [1, 10, 100, 1000, 10000]:
        print(f"counts {counts}")
        return 1
    ok = True
    for row in rows[2:]:
        # h = 3 / n: the leading term is (cos 0 - cos 3) h^2 / 24, the next
        # ones are smaller by h^2, so the ratio is 100 to about 1 %.
        if not 99 < row["ratio"] < 101:
            print(f"n = {row['n']}: ratio {row['ratio']}")
            ok = False
        if abs(row["method_error"]) < 100 * abs(row["rounding"]):
            print(f"n = {row['n']}: the method's error no longer dominates: {row}")
            ok = False
        if not abs(row["error"] - row["method_error"]) <= 1e-2 * abs(row["method_error"]):
            print(f"n = {row['n']}: error {row['error']} is not the method's {row['method_error']}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
