#!/usr/bin/env python3
"""Runs the program on one dialogue case and compares what it wrote.

A case is a directory holding `input` (fed to standard input through a pipe),
the expected `stdout` and `stderr`, and the expected exit `status`.  A command
line case holds `args` instead of `input`: the program's arguments, one a line;
its standard input is empty, and it never pauses.

With --windows the program is the Windows build: its line ends are CRLF, and
with its input redirected it must not pause: the command processor's pause
prompt must not show.
"""
import argparse
import difflib
import pathlib
import re
import subprocess
import os
import sys

# until_exit.py is shared by the tests of several folders: it sits in tests/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from until_exit import run_until_exit  # noqa: E402

# Far beyond any case here: a run that takes this long has hung.
TIMEOUT_SECONDS = 60

# PAUSE's prompt: wine's command processor, then Windows' own (English, Polish).
PAUSE_PROMPT = re.compile(
    r"(Press any key to continue\.\.\.|Press any key to continue \. \. \."
    r"|Aby kontynuowa\S, naci\S+nij dowolny klawisz \. \. \.) ?\n?")


def show_difference(stream, expected, actual):
    print(f"{stream} differs:")
    for line in difflib.unified_diff(
            expected.splitlines(keepends=True), actual.splitlines(keepends=True),
            "expected", "actual"):
        print(repr(line))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="+", help="the program, after any emulator")
    parser.add_argument("--case", required=True, type=pathlib.Path)
    parser.add_argument("--windows", action="store_true")
    args = parser.parse_args()

    case = args.case
    arguments_file = case / "args"
    command_line = arguments_file.exists()
    arguments = arguments_file.read_text(encoding="ascii").splitlines() if command_line else []
    stdin = b"" if command_line else (case / "input").read_bytes()
    try:
        run = run_until_exit(args.program + arguments, stdin, TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        print(f"no end after {TIMEOUT_SECONDS} s")
        return 1

    ok = True
    for stream, actual in (("stdout", run.stdout), ("stderr", run.stderr)):
        expected = (case / stream).read_text(encoding="ascii")
        text = actual.decode("ascii", errors="backslashreplace")
        if args.windows:
            text = text.replace("\r\n", "\n")
            if stream == "stdout" and PAUSE_PROMPT.search(text):
                print(f"paused with the input redirected: {text!r}")
                ok = False
                continue
        if text != expected:
            show_difference(stream, expected, text)
            ok = False
    status = int((case / "status").read_text())
    if run.returncode != status:
        print(f"status {run.returncode}, expected {status}")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
