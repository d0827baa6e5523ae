#!/usr/bin/env python3
"""The hard-case tables of the sine's unit tests, made again from mpmath.

    python3 tests/sine/case_tables_check.py

Runs tools/gen_sine_cases.py and tools/gen_sine_fast_cases.py into a
temporary directory and compares their output, byte for byte, with the
committed sine_cases.inc, reduction_cases.inc and sine_fast_cases.inc beside
this file: a table edited by hand, or a generator changed without its table,
fails here.  Status 1 if any differs.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")


def main():
    differ = []
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(TOOLS, "gen_sine_cases.py"),
                        "--output-dir", scratch], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(scratch, "sine_fast_cases.inc"), "w") as out:
            subprocess.run([sys.executable, os.path.join(TOOLS, "gen_sine_fast_cases.py")],
                           check=True, stdout=out)
        for name in ("sine_cases.inc", "reduction_cases.inc", "sine_fast_cases.inc"):
            same = filecmp.cmp(os.path.join(scratch, name), os.path.join(HERE, name),
                               shallow=False)
            print("%-22s %s" % (name, "as generated" if same else "DIFFERS from its generator"))
            if not same:
                differ.append(name)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
