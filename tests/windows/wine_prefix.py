#!/usr/bin/env python3
"""Makes the tests' wine prefix (WINEPREFIX) small, and keeps wine running.

Usage: wine_prefix.py WINE          make the prefix, start the wine server
       wine_prefix.py --stop WINE   stop the wine server

Each wine start without a running wine server starts the server and wine's
background programs anew (a second or two).  A server started here stays,
with those programs, until --stop or a minute after the last test, so each
test starts in a fraction of a second.

Wine 8 fills a new prefix with full copies of its own DLLs and programs
(about 630 MB), yet loads every file marked as one of its builtins from its
installation, not from the prefix: the copies serve only as placeholders.
Cutting each such copy down to its headers keeps the placeholder and frees the
space (the prefix shrinks from about 695 MB to about 15 MB).  A wine update
writes full copies again; the next run cuts them again.
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys

# until_exit.py is shared by the tests of several folders: it sits in tests/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from until_exit import run_until_exit  # noqa: E402

# The first start sets up the whole prefix; far longer than that has hung.
TIMEOUT_SECONDS = 300
BUILTIN_MARK = b"Wine builtin DLL"


def headers_size(head):
    """SizeOfHeaders of a PE image whose first bytes are `head`, or None."""
    if len(head) < 0x40 or head[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    # The optional header starts after the 4-byte signature and 20-byte file
    # header; SizeOfHeaders sits 60 bytes into it in both PE32 and PE32+.
    field = pe + 24 + 60
    if field + 4 > len(head) or head[pe:pe + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<I", head, field)[0]


def cut_placeholders(drive):
    """Truncates wine's builtin copies under `drive` to their headers."""
    freed = 0
    for path in drive.rglob("*"):
        if path.is_symlink() or not path.is_file():
            continue
        with open(path, "r+b") as image:
            head = image.read(4096)
            if BUILTIN_MARK not in head[:0x80]:
                continue
            keep = headers_size(head)
            size = path.stat().st_size
            if keep is None or keep >= size:
                continue
            image.truncate(keep)
            freed += size - keep
    return freed


def wineserver_beside(wine):
    """The wine server of the wine program `wine`, or None."""
    beside = pathlib.Path(wine).with_name("wineserver")
    return str(beside) if beside.exists() else shutil.which("wineserver")


def start_server(wineserver):
    # The server takes the prefix's folder as its identity, so the folder
    # must exist first.  The server puts itself into the background; its
    # output is not the test's, or the test would not end before it.
    subprocess.run([wineserver, "--persistent=60"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def cmd_exit(wine, status):
    """Runs `cmd /c exit STATUS` under wine; True if that status came back."""
    run = run_until_exit(wine + ["cmd", "/c", "exit", str(status)], b"", TIMEOUT_SECONDS)
    if run.returncode != status:
        sys.stderr.buffer.write(run.stderr)
        print(f"wine: status {run.returncode} instead of {status}")
    return run.returncode == status


def main():
    stop = sys.argv[1:2] == ["--stop"]
    wine = sys.argv[2:] if stop else sys.argv[1:]
    wineserver = wineserver_beside(wine[-1])
    if stop:
        if wineserver:
            subprocess.run([wineserver, "--kill"], check=False)
        return 0

    prefix = pathlib.Path(os.environ["WINEPREFIX"])
    prefix.mkdir(parents=True, exist_ok=True)
    if wineserver:
        start_server(wineserver)
    try:
        if not cmd_exit(wine, 0):
            print(f"wine could not set up {prefix}")
            return 1
        freed = cut_placeholders(prefix / "drive_c")
        print(f"wine prefix {prefix} ready, {freed // 1000000} MB of copies cut")
        # The cut prefix must still run a program.
        if not cmd_exit(wine, 3):
            print(f"wine no longer runs in the cut prefix {prefix}")
            return 1
    except subprocess.TimeoutExpired:
        print(f"wine did not end within {TIMEOUT_SECONDS} s")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
