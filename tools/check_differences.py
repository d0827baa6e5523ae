#!/usr/bin/env python3
"""Judges the differences compare_with_libm found, with mpmath as referee.

Usage: check_differences.py [FILE]   (default roznice.txt)

For each line `SET X FUNKCJA LIBM` it works out |sin X| at 300 bits, rounded
to the nearest double, and says which side has it: funkcja, the C library, or
neither.  Ends with status 1 if funkcja was wrong anywhere.
"""
import collections
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from exact_sums import correctly_rounded_sine  # noqa: E402

# Cases where funkcja is wrong are listed up to this many per set.
SHOWN = 20


def main():
    path = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "roznice.txt")
    verdicts = collections.Counter()
    funkcja_wrong = collections.defaultdict(list)
    sets = []
    for line in path.read_text(encoding="ascii").splitlines():
        name, x, ours, libm = line.split()
        x, ours, libm = float.fromhex(x), float.fromhex(ours), float.fromhex(libm)
        if name not in sets:
            sets.append(name)
        right = correctly_rounded_sine(x)
        if ours == right:
            verdicts[name, "funkcja"] += 1
        else:
            verdicts[name, "libm" if libm == right else "zadna"] += 1
            funkcja_wrong[name].append((x, ours, right))
    if not sets:
        print(f"{path}: brak roznic")
    for name in sets:
        print(f"{name}: racja po stronie funkcja {verdicts[name, 'funkcja']}, "
              f"libm {verdicts[name, 'libm']}, zadnej {verdicts[name, 'zadna']}")
        for x, ours, right in funkcja_wrong[name][:SHOWN]:
            print(f"  x = {x.hex()}: funkcja {ours.hex()}, poprawnie {right.hex()}")
    return 1 if any(funkcja_wrong.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
