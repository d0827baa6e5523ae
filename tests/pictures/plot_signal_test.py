#!/usr/bin/env python3
"""A signal that ends the program while the picture waits beside its target
(written, not yet renamed) leaves no file behind, and the target as it was.

The moment is made by preloading raise_before_rename (its path is the first
argument): it raises the signal named in CALKOWANIE_RAISE_BEFORE_RENAME inside
rename().  The program must end by that signal, as its default action has it.
"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile


def default_signals():
    # A test started in the background inherits SIGINT ignored; the program
    # keeps a signal the user ignored ignored, so give it the default.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(number, signal.SIG_DFL)


def main():
    shim, program = sys.argv[1], sys.argv[2:]
    environment = dict(os.environ, LD_PRELOAD=shim)
    # The sanitized build's runtime would insist on being preloaded first.
    environment["ASAN_OPTIONS"] = ":".join(
        filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    ok = True
    with tempfile.TemporaryDirectory() as work:
        directory = pathlib.Path(work)
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            for old in (None, b"old picture"):
                target = directory / "wykres.svg"
                if old is not None:
                    target.write_bytes(old)
                environment["CALKOWANIE_RAISE_BEFORE_RENAME"] = str(int(number))
                run = subprocess.run(program + ["--plot", str(target), "0", "1", "4"],
                                     env=environment, capture_output=True, timeout=60,
                                     preexec_fn=default_signals)
                left = sorted(p.name for p in directory.iterdir())
                expected_left = [] if old is None else ["wykres.svg"]
                what = f"{number.name}, target {'there' if old else 'missing'}"
                if run.returncode != -number:
                    print(f"{what}: status {run.returncode}, expected {-number}; "
                          f"stderr {run.stderr!r}")
                    ok = False
                if left != expected_left:
                    print(f"{what}: left {left}, expected {expected_left}")
                    ok = False
                if old is not None and target.read_bytes() != old:
                    print(f"{what}: the target was changed")
                    ok = False
                for path in directory.iterdir():
                    path.unlink()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
