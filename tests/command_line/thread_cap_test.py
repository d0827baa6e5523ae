#!/usr/bin/env python3
"""Threads beyond the processors the process may use are cut, and it is said.

-j4096 used to start 4096 spinning threads.  Natively the process is also
pinned to one processor (taskset), where the cut must be to exactly 1: one
of those this test may use, which need not include processor 0.
"""
import os
import re
import shutil
import subprocess
import sys

# until_exit.py is shared by the tests of several folders: it sits in tests/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from until_exit import run_until_exit  # noqa: E402

NOTE = re.compile(rb"uwaga: liczba watkow 4096 zmniejszona do (\d+): "
                  rb"tyle procesorow moze uzywac ten proces\r?\n")


def check(command, most):
    run = run_until_exit(command + ["-j4096", "0", "1", "4"], b"", 60)
    match = NOTE.fullmatch(run.stderr)
    if run.returncode != 0 or run.stdout.replace(b"\r\n", b"\n") != b"0.460897\n" or not match:
        print(f"{command}: status {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
        return False
    if not 1 <= int(match.group(1)) <= most:
        print(f"{command}: cut to {match.group(1)}, expected 1 to {most}")
        return False
    return True


def main():
    windows = sys.argv[1] == "--windows"
    program = sys.argv[2:] if windows else sys.argv[1:]
    ok = check(program, os.cpu_count())
    if not windows and shutil.which("taskset"):
        one = str(min(os.sched_getaffinity(0)))
        ok = check(["taskset", "-c", one] + program, 1) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
