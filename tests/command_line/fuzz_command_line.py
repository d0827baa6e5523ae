#!/usr/bin/env python3
"""Random misuse of the program, a bounded number of cases with a fixed seed.

Usage: fuzz_command_line.py PROGRAM [--cases N] [--seed S] [--work DIR]

Meant for the sanitized build (the asan preset runs it through CTest), where
a memory error or undefined behaviour ends the program with a report.  The
classes of cases, each drawn at random from its own pool:

  words       argument lists of options (known, abbreviated, unknown, grouped,
              with empty, missing or stuck-on values), numbers (plain, huge,
              underflowing, negative, with commas, text stuck on, control
              bytes, invalid UTF-8) and stray words, in any order
  threads     a valid run at -j1, -j2 and -j3: the same standard output
  plot        --plot at odd targets: a missing folder, a folder (also "dir/"
              and "."), a symbolic link, a dangling one, a link to /dev/null
              and to /dev/full, a named pipe nobody reads, a name of 250
              bytes, a read-only file, names with a newline or escape bytes
  output      standard output full (/dev/full) or closed
  signals     SIGINT, SIGTERM or SIGHUP at a random moment of a run that writes
              a picture: the program ends by the signal or as usual, and no
              temporary file is left beside the picture
  dialogue    random bytes as the dialogue's input (up to 64 KB), with and
              without good answers around them

Every case must end by itself (within a minute), with status 0, 1 or 2, no
sanitizer report on standard error, nothing on standard output after bad
usage (status 2), and nothing on standard output for a command-line run with
status 1 unless it wrote rows or a picture first (--table, --plot: those write
the results before what fails).  Runs that differ only in their thread count
give the same standard output.
"""
import argparse
import os
import pathlib
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

CASE_SECONDS = 60
SANITIZER_MARKS = (b"AddressSanitizer", b"UndefinedBehaviorSanitizer", b"runtime error:",
                   b"LeakSanitizer")

GOOD_NUMBERS = ["0", "1", "-1", "3.14159265358979", "6.3", "-2.5", "1e-3", "100", "1000",
                "1e5", ".5", "+2", "1E2", "0.0001", "12345.678"]
# Counts that end quickly, stall at once, or are refused at once: nothing
# between about 1e6 and the day's limit, which would take long under the
# sanitizers.  The day's limit grows with the threads (at most 4096, the
# limit of -j) to about 2.3e19 samples, so the large counts lie above that
# whatever the machine.
COUNTS = ["1", "2", "2.5", "4", "10", "0.25", "1000", "65536", "1e5", "0", "-3",
          "3e20", "1e300", "1e-300", "7e21"]
BAD_NUMBERS = ["", "abc", "nan", "inf", "-", "+", "1x", "2,5", "3.0.1", "0x10", "1e400",
               "-1e400", "1e-400", "1e", "e5", "pi", "1 000", "\x1b[2J", "1\n2", "\xff",
               "\xc3\x28", "9" * 5000, "--", "-.", "١"]
OPTIONS = ["-d", "--digits", "--dig", "-s", "--shortest", "-e", "--error", "-t", "--table",
           "-T", "--tolerance", "--tol", "-j", "--threads", "--json", "--plot", "-h",
           "--help", "-V", "--version", "-x", "-P", "--bogus", "--t", "--", "-es", "-se",
           "-et", "-e-1", "-d3", "-j2", "--digits=", "--threads=", "--plot=", "--json=1",
           "-T", "-d0", "-d18", "-j0", "-j4096"]
VALUES = ["", "3", "17", "0", "1e-6", "1e-29", "x", "-1", "2.5", "1e400"]


def default_signals():
    # A test started in the background inherits SIGINT ignored, and the
    # program keeps ignored signals ignored.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def arg_bytes(word):
    """An argument as bytes: text, or latin-1 for the odd bytes above."""
    return word.encode("latin-1") if all(ord(c) < 256 for c in word) else word.encode()


def random_words(rng):
    words = []
    for _ in range(rng.randint(0, 7)):
        pool = rng.random()
        if pool < 0.35:
            word = rng.choice(OPTIONS)
            words.append(word)
            if rng.random() < 0.5:
                words.append(rng.choice(VALUES))
        elif pool < 0.6:
            words.append(rng.choice(GOOD_NUMBERS))
        elif pool < 0.8:
            words.append(rng.choice(COUNTS))
        else:
            words.append(rng.choice(BAD_NUMBERS))
    return words


def good_run(rng):
    a = rng.choice(["0", "-1", "1", "-3.5", "10", "1e3"])
    b = str(float(a) + rng.choice([0.5, 1, 3, 6.3, 100, 1000]))
    n = rng.choice(["1", "3", "4", "10", "2.5", "1000", "4097", "20000", "200000"])
    flags = rng.sample(["-e", "-t", "--json", "-s", "-d9"], rng.randint(0, 2))
    if "-d9" in flags and ("-s" in flags or "--json" in flags):
        flags.remove("-d9")  # either is bad usage beside --digits
    return flags + [a, b, n]


class Fuzzer:
    def __init__(self, program, work, rng):
        self.program = program
        self.work = work
        self.rng = rng
        self.failures = 0
        self.runs = 0

    def run(self, args, stdin=b"", stdout=None, preexec_fn=None, cwd=None):
        self.runs += 1
        command = [os.fsencode(p) for p in self.program] + [arg_bytes(a) for a in args]
        return subprocess.run(command, input=stdin, capture_output=stdout is None,
                              stdout=stdout, stderr=subprocess.PIPE if stdout else None,
                              timeout=CASE_SECONDS, preexec_fn=preexec_fn, cwd=cwd)

    def fail(self, what, args, detail):
        self.failures += 1
        print(f"FAIL [{what}] {args!r}: {detail}")

    def check(self, what, args, run, command_line=True):
        stderr = run.stderr or b""
        if run.returncode not in (0, 1, 2):
            self.fail(what, args, f"status {run.returncode}; stderr {stderr[-400:]!r}")
            return False
        if any(mark in stderr for mark in SANITIZER_MARKS):
            self.fail(what, args, f"sanitizer report: {stderr[-2000:]!r}")
            return False
        stdout = run.stdout or b""
        writes_first = any(a in ("-t", "--table", "--plot") or a.startswith("--plot=")
                           or (a.startswith("-") and not a.startswith("--") and "t" in a)
                           for a in args)
        if command_line and stdout and (
                run.returncode == 2 or (run.returncode == 1 and not writes_first)):
            self.fail(what, args, f"status {run.returncode} with standard output {stdout[:200]!r}")
            return False
        return True

    def words(self):
        args = random_words(self.rng)
        if not args:
            args = ["--bogus"]
        try:
            run = self.run(args, cwd=self.work)
        except subprocess.TimeoutExpired:
            self.fail("words", args, f"no end within {CASE_SECONDS} s")
            return
        self.check("words", args, run)
        for entry in self.work.iterdir():  # pictures made by the words
            if entry.is_dir() and not entry.is_symlink():
                shutil.rmtree(entry)
            else:
                entry.unlink()

    def threads(self):
        base = good_run(self.rng)
        outputs = set()
        for threads in ("-j1", "-j2", "-j3"):
            args = [threads] + base
            run = self.run(args)
            if not self.check("threads", args, run) or run.returncode != 0:
                self.fail("threads", args, f"status {run.returncode}: {run.stderr!r}")
                return
            outputs.add(run.stdout)
        if len(outputs) != 1:
            self.fail("threads", base, f"outputs differ by thread count: {outputs!r}")

    def plot_target(self):
        place = pathlib.Path(tempfile.mkdtemp(dir=self.work))
        (place / "katalog").mkdir()
        (place / "stary.svg").write_bytes(b"old")
        readonly = place / "tylko_do_odczytu.svg"
        readonly.write_bytes(b"old")
        readonly.chmod(0o444)
        os.symlink("stary.svg", place / "link.svg")
        os.symlink("brak.svg", place / "wiszacy.svg")
        os.symlink("/dev/null", place / "null.svg")
        os.symlink("/dev/full", place / "full.svg")
        os.mkfifo(place / "potok.svg")
        targets = ["brak/p.svg", "katalog", "katalog/", ".", "link.svg", "wiszacy.svg",
                   "null.svg", "full.svg", "potok.svg", "w" * 246 + ".svg", "w" * 300 + ".svg",
                   "tylko_do_odczytu.svg", "nowa\nlinia.svg", "esc\x1b[2J.svg", "stary.svg",
                   "\xff.svg"]
        target = self.rng.choice(targets)
        args = ["--plot", target] + self.rng.choice(
            [["0", "1", "4"], ["0", "100", "358"], ["-t", "0", "3", "1000"], ["0", "1", "0"]])
        try:
            run = self.run(args, cwd=place)
        except subprocess.TimeoutExpired:
            self.fail("plot", args, f"no end within {CASE_SECONDS} s")
            return
        if self.check("plot", args, run):
            left = [p.name for p in place.iterdir() if ".tmp" in p.name]
            if left:
                self.fail("plot", args, f"temporary files left: {left}")
            if not (place / "null.svg").is_symlink() or not os.path.exists("/dev/null") \
                    or not stat.S_ISCHR(os.stat("/dev/null").st_mode):
                self.fail("plot", args, "a link or a device was replaced")
            if not stat.S_ISFIFO(os.lstat(place / "potok.svg").st_mode):
                self.fail("plot", args, "the named pipe was replaced")
            if (os.stat(readonly).st_mode & 0o777) != 0o444 or readonly.read_bytes() != b"old":
                if os.geteuid() != 0:
                    self.fail("plot", args, "a read-only file was replaced")
        readonly.chmod(0o644)
        shutil.rmtree(place)

    def output(self):
        args = good_run(self.rng) if self.rng.random() < 0.7 else random_words(self.rng)
        if self.rng.random() < 0.5:
            with open("/dev/full", "wb") as full:
                run = self.run(args, stdout=full)
        else:
            run = self.run(args, stdout=subprocess.DEVNULL, preexec_fn=lambda: os.close(1))
        self.check("output", args, run, command_line=False)
        if run.returncode == 0:
            self.fail("output", args, "status 0 with the output unwritable")

    def signals(self):
        place = pathlib.Path(tempfile.mkdtemp(dir=self.work))
        number = self.rng.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
        delay = self.rng.uniform(0, 0.05)
        args = ["--plot", "p.svg"] + self.rng.choice(
            [["0", "6.3", "12"], ["0", "100", "358"], ["-t", "0", "3", "1e5"]])
        self.runs += 1
        process = subprocess.Popen([os.fsencode(p) for p in self.program] + args, cwd=place,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   preexec_fn=default_signals)
        time.sleep(delay)
        process.send_signal(number)
        try:
            _, stderr = process.communicate(timeout=CASE_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail("signals", args, f"no end within {CASE_SECONDS} s")
            return
        what = f"{number.name} after {delay:.3f} s"
        if process.returncode not in (0, -number):
            self.fail("signals", args, f"{what}: status {process.returncode}; {stderr[-400:]!r}")
        if any(mark in stderr for mark in SANITIZER_MARKS):
            self.fail("signals", args, f"{what}: sanitizer report: {stderr[-2000:]!r}")
        left = [p.name for p in place.iterdir() if p.name != "p.svg"]
        if left:
            self.fail("signals", args, f"{what}: left {left}")
        shutil.rmtree(place)

    def dialogue(self):
        size = self.rng.choice([0, 1, 10, 100, 5000, 65536])
        noise = bytes(self.rng.randrange(256) for _ in range(size))
        shape = self.rng.random()
        if shape < 0.3:
            data = b"0 1 " + noise
        elif shape < 0.5:
            data = noise + b" 0 1 4\n"
        else:
            data = noise
        try:
            # No arguments: the dialogue, reading from a pipe.
            run = self.run([], stdin=data)
        except subprocess.TimeoutExpired:
            self.fail("dialogue", [f"<{size} bytes>"], f"no end within {CASE_SECONDS} s")
            return
        self.check("dialogue", [f"<{size} bytes>"], run, command_line=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="+", type=os.path.abspath)
    parser.add_argument("--cases", type=int, default=400)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--work", type=pathlib.Path)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory(dir=args.work) as work:
        fuzzer = Fuzzer(args.program, pathlib.Path(work), rng)
        classes = [(fuzzer.words, 45), (fuzzer.threads, 10), (fuzzer.plot_target, 20),
                   (fuzzer.output, 10), (fuzzer.signals, 3), (fuzzer.dialogue, 12)]
        kinds = [kind for kind, _ in classes]
        weights = [weight for _, weight in classes]
        for _ in range(args.cases):
            rng.choices(kinds, weights)[0]()
    print(f"{args.cases} cases, {fuzzer.runs} runs, {fuzzer.failures} failures (seed {args.seed})")
    return 1 if fuzzer.failures else 0


if __name__ == "__main__":
    sys.exit(main())
