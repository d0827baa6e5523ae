#!/usr/bin/env python3
"""Runs a program and waits for it to end, not for its output to close.

Under wine, the program's standard output and error are inherited by wine's
background processes (the wine server, services.exe and the like), which
outlive the program by seconds, and a persistent wine server for ever.  A
reader that waits for end of file on a pipe waits for them too.  Here the
program writes into temporary files instead, and the files are read as soon as
the program itself has exited.

As a script, `until_exit.py COMMAND...` runs COMMAND so (with empty input),
passes on what it wrote, and ends with its status.
"""
import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass

# wine's own Linux process sometimes trips an assertion in glibc's loader while
# it shuts down, after the Windows program has ended: a race between its exit
# and a library still being loaded by another of its threads.  It prints this
# line and ends with status 127.  The Windows program is a static PE image and
# never goes through that loader, so such a run says nothing about it, and it
# is run again.
WINE_LOADER_RACE = b"Inconsistency detected by ld.so: dl-fini.c"
WINE_LOADER_STATUS = 127
ATTEMPTS_UNDER_WINE = 3


@dataclass
class Finished:
    returncode: int
    stdout: bytes
    stderr: bytes


def run_until_exit(command, input_bytes, timeout):
    """Runs `command` with `input_bytes` on a pipe to its standard input.

    Raises subprocess.TimeoutExpired (after killing the program) if it has not
    ended within `timeout` seconds.  Under wine, a run that only wine's loader
    spoiled is run again, at most ATTEMPTS_UNDER_WINE times in all.
    """
    under_wine = os.path.basename(str(command[0])).startswith("wine")
    attempts = ATTEMPTS_UNDER_WINE if under_wine else 1
    for attempt in range(1, attempts + 1):
        run = run_once(command, input_bytes, timeout)
        if not (under_wine and spoiled_by_wine_loader(run)):
            return run
        if attempt < attempts:
            print("wine's loader failed at exit; the run is made again", file=sys.stderr)
    return run


def spoiled_by_wine_loader(run):
    return run.returncode == WINE_LOADER_STATUS and WINE_LOADER_RACE in run.stderr


def run_once(command, input_bytes, timeout):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=out, stderr=err)
        try:
            process.communicate(input_bytes, timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise
        out.seek(0)
        err.seek(0)
        return Finished(process.returncode, out.read(), err.read())


# Far beyond any test here: a run that takes this long has hung.
TIMEOUT_SECONDS = 300


def main():
    try:
        run = run_until_exit(sys.argv[1:], b"", TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        print(f"no end after {TIMEOUT_SECONDS} s")
        return 1
    sys.stdout.buffer.write(run.stdout)
    sys.stdout.flush()
    sys.stderr.buffer.write(run.stderr)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
