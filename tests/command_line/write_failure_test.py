#!/usr/bin/env python3
"""A result that cannot be written is no result: status 1 and a message,
before any long work.

Standard output is /dev/full (every write fails with ENOSPC), then closed.
"""
import subprocess
import sys

EXPECTED_STDERR = b"blad: nie udalo sie zapisac wyniku na standardowe wyjscie\n"


def main():
    program = sys.argv[1:]
    ok = True
    # A table of hours: refused before its work, or the timeout ends the test.
    for what, arguments in (("estimate", ["0", "1", "4"]), ("table", ["--table", "0", "1", "100"]),
                            ("long table", ["--table", "0", "1000", "1e12"]),
                            ("help", ["--help"])):
        with open("/dev/full", "wb") as full:
            run = subprocess.run(program + arguments, stdout=full, stderr=subprocess.PIPE,
                                 timeout=60)
        if run.returncode != 1 or run.stderr != EXPECTED_STDERR:
            print(f"{what} to /dev/full: status {run.returncode}, stderr {run.stderr!r}")
            ok = False
    closed = subprocess.run(program + ["0", "1", "4"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, timeout=60,
                            preexec_fn=lambda: __import__("os").close(1))
    if closed.returncode != 1 or closed.stderr != EXPECTED_STDERR:
        print(f"closed standard output: status {closed.returncode}, stderr {closed.stderr!r}")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
