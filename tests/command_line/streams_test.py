#!/usr/bin/env python3
"""Runs the program with standard streams that fail or never end.

Usage: streams_test.py PROGRAM
"""
import os
import resource
import subprocess
import sys
import threading
import unittest

PROGRAM = None
WRITE_FAILED = b"blad: nie udalo sie zapisac wyniku na standardowe wyjscie\n"
# Far beyond any case here: a run that takes this long has hung.
TIMEOUT_SECONDS = 60


def run(input=b"0 1 4\n", stdout=subprocess.DEVNULL, **options):
    """The finished program; `input` is fed through a pipe unless stdin is given."""
    if "stdin" in options:
        input = None
    return subprocess.run([PROGRAM], input=input, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=TIMEOUT_SECONDS, **options)


class FailedOutput(unittest.TestCase):
    def test_a_full_disk_is_reported(self):
        with open("/dev/full", "wb") as full:
            done = run(stdout=full)
        self.assertEqual((done.returncode, done.stderr), (1, WRITE_FAILED))

    def test_a_closed_output_is_reported(self):
        # The child's standard output is closed before the program starts.
        done = run(stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual((done.returncode, done.stderr), (1, WRITE_FAILED))


class FailedInput(unittest.TestCase):
    def test_a_failed_read_is_not_the_end_of_input(self):
        directory = os.open("/", os.O_RDONLY)
        self.addCleanup(os.close, directory)
        done = run(stdin=directory)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"blad: poczatek przedzialu: brak odpowiedzi,"
                                      b" odczyt wejscia sie nie powiodl\n")

    def test_an_endless_answer_is_refused_with_little_memory(self):
        proc = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        self.addCleanup(proc.stderr.close)

        def feed():
            digits = b"1" * 65536
            try:
                while True:
                    proc.stdin.write(digits)
            except (BrokenPipeError, ValueError):
                pass
            try:
                proc.stdin.close()
            except BrokenPipeError:
                pass

        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        stderr = proc.stderr.read()
        proc.wait(timeout=TIMEOUT_SECONDS)
        feeder.join(timeout=TIMEOUT_SECONDS)
        self.assertEqual(proc.returncode, 1)
        self.assertEqual(stderr, b'blad: poczatek przedzialu: "' + b"1" * 40 +
                         b'..." jest za dlugie (ponad 4096 znakow); podaj krotsza liczbe\n')
        # ru_maxrss is in kilobytes; the program itself needs a few megabytes.
        self.assertLess(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, 64 * 1024)

    def test_a_quote_is_cut_between_letters(self):
        # "x" and then two-byte letters: byte 40 is the second half of one.
        word = b"x" + "\u017c".encode() * 30
        done = run(input=word + b"\n")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b'blad: poczatek przedzialu: "' + word[:39] +
                         b'..." nie jest liczba\n')


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
