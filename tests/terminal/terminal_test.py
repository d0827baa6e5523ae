#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal, as a person at a console would.

Usage: terminal_test.py PROGRAM
"""
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import unittest

PROGRAM = None
QUESTIONS = [
    b"od ktorego miejsca chcesz calkowac?\r\n",
    b"do ktorego miejsca chcesz calkowac?\r\n",
    b"podaj na ile przedialow ma byc podzielona funkcja (dokladnosc calkowania)\r\n",
]
PROMPT = b"Aby kontynuowac, nacisnij dowolny klawisz . . ."
HEADING = "pole pod krzywa w podanym przedziale wynosi:"
ESTIMATE = HEADING.encode() + b"\r\n0.460897\r\n\r\n" + PROMPT
# What Ctrl+C leaves under the heading instead of the estimate.
INTERRUPTED = "liczenie przerwane (ctrl+c)"
# A shell with job control, in brief: runs the program (argv[2:]) in a process
# group of its own in the foreground of the terminal, writes its process id
# to the file descriptor argv[1], waits for it to end and ends the same way.
JOB_SHELL = """
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[2], sys.argv[2:])
os.write(int(sys.argv[1]), str(pid).encode())
_, status = os.waitpid(pid, 0)
if os.WIFSIGNALED(status):
    signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
    os.kill(os.getpid(), os.WTERMSIG(status))
sys.exit(os.WEXITSTATUS(status))
"""
# Long enough for a program that is not waiting to have written something.
QUIET_SECONDS = 0.4


def take_the_terminal():
    """In the child: the pseudo-terminal as its controlling terminal, and the
    ending signals at their defaults (a test started in the background
    inherits SIGINT and SIGQUIT ignored, which the program keeps ignored)."""
    for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Session:
    """The program with a pseudo-terminal as its controlling terminal."""

    def __init__(self, stderr=None, stdout=None, args=(), job_control=False):
        self.master, self.slave = os.openpty()
        self.settings_before = termios.tcgetattr(self.slave)
        command = [PROGRAM, *args]
        self.pid_pipe = None
        pass_fds = ()
        if job_control:
            # The program in a job of its own, as a shell with job control
            # runs it: only then does Ctrl+Z stop it (a stop signal to a
            # process group with no parent outside it in the session is
            # dropped).  The job's process id comes through a pipe.
            self.pid_pipe, pid_writer = os.pipe()
            command = [sys.executable, "-c", JOB_SHELL, str(pid_writer)] + command
            pass_fds = (pid_writer,)
        self.proc = subprocess.Popen(
            command, stdin=self.slave, stdout=self.slave if stdout is None else stdout,
            pass_fds=pass_fds,
            stderr=self.slave if stderr is None else stderr,
            start_new_session=True, preexec_fn=take_the_terminal)
        if job_control:
            os.close(pid_writer)
            self.job = int(os.read(self.pid_pipe, 32))
        self.seen = b""

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)
        if self.pid_pipe is not None:
            os.close(self.pid_pipe)

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.seen += chunk
            return chunk
        return b""

    def expect(self, text, seconds=10):
        """Waits until `text` has been shown; returns what came before it."""
        end = time.monotonic() + seconds
        while text not in self.seen and time.monotonic() < end:
            self.read_for(end - time.monotonic())
        if text not in self.seen:
            raise AssertionError(f"never shown: {text!r}; the screen: {self.seen!r}")
        before, _, after = self.seen.partition(text)
        self.seen = after
        return before

    def assert_waiting(self, test):
        """Nothing more is shown and the program is still running."""
        end = time.monotonic() + QUIET_SECONDS
        while time.monotonic() < end:
            self.read_for(end - time.monotonic())
        test.assertEqual(self.seen, b"", "the program went on without waiting")
        test.assertIsNone(self.proc.poll(), "the program ended without waiting")

    def type(self, keys):
        os.write(self.master, keys)

    def resize(self, columns, rows=24):
        """Gives the terminal a new size, as a window narrowed by hand does."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def answer_all(self, test, answers=(b"0\r", b"1\r", b"4\r")):
        for question, answer in zip(QUESTIONS, answers):
            self.expect(question)
            self.assert_waiting(test)
            self.type(answer)
        self.expect(ESTIMATE)
        self.assert_waiting(test)

    def answer_quickly(self, answers):
        for question, answer in zip(QUESTIONS, answers):
            self.expect(question)
            self.type(answer)

    def finish(self):
        self.proc.wait(timeout=10)
        self.read_for(0.2)
        return self.proc.returncode

    def pending_input(self):
        """Bytes of typed keys that nobody has read: the shell would get them."""
        settings = termios.tcgetattr(self.slave)
        raw = list(settings)
        raw[3] &= ~termios.ICANON
        raw[6] = list(raw[6])
        raw[6][termios.VMIN] = 0
        raw[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        try:
            return os.read(self.slave, 4096)
        except BlockingIOError:
            return b""
        finally:
            termios.tcsetattr(self.slave, termios.TCSANOW, settings)


CSI = re.compile(rb"\x1b\[([0-9;]*)([A-Za-z])")


def render(output, width=None, resized_at=None):
    """The screen's lines after `output`, as a terminal would show them.

    With a width, a character that does not fit goes to the next row, as
    xterm wraps; from byte `resized_at[0]` on the width is `resized_at[1]`,
    and rows already drawn are kept as they are.  ESC [ K and ESC [ J erase
    to the end of the row and of the screen.
    """
    rows, row, column = [[]], 0, 0
    at = 0
    while at < len(output):
        if resized_at is not None and at == resized_at[0]:
            width = resized_at[1]
            column = min(column, width - 1)
        escape = CSI.match(output, at)
        if escape:
            if escape.group(2) in (b"J", b"K"):
                del rows[row][column:]
            if escape.group(2) == b"J":
                del rows[row + 1:]
            at = escape.end()
            continue
        char = chr(output[at])
        at += 1
        if char == "\r":
            column = 0
            continue
        if char == "\n" or (width is not None and column >= width):
            row, column = row + 1, 0
            if row == len(rows):
                rows.append([])
            if char == "\n":
                continue
        line = rows[row]
        line.extend(" " * (column + 1 - len(line)))
        line[column] = char
        column += 1
    return ["".join(line).rstrip() for line in rows]


class TerminalDialogue(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def test_each_question_waits_and_a_key_ends_the_pause(self):
        s = self.session
        s.answer_all(self)
        during = termios.tcgetattr(s.slave)
        self.assertFalse(during[3] & termios.ECHO, "the key would be echoed")
        s.type(b"x")
        self.assertEqual(s.finish(), 0)
        self.assertEqual(s.seen, b"\r\n", "the key was echoed or more was written")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_key_pressed_as_soon_as_the_prompt_shows_counts(self):
        s = self.session
        s.answer_quickly((b"0\r", b"1\r", b"4\r"))
        s.expect(PROMPT)
        s.type(b"x")
        self.assertEqual(s.finish(), 0)

    def test_arrow_key_leaves_nothing_for_the_shell(self):
        s = self.session
        s.answer_all(self)
        s.type(b"\x1b[A")
        self.assertEqual(s.finish(), 0)
        self.assertEqual(s.pending_input(), b"")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_ctrl_c_in_the_pause_ends_the_program_and_restores_the_terminal(self):
        s = self.session
        s.answer_all(self)
        s.type(b"\x03")
        self.assertEqual(s.finish(), -signal.SIGINT)
        # The run is over: no word of an interrupted run under the estimate.
        self.assertEqual(s.seen, b"\r\n")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_termination_signal_in_the_pause_restores_the_terminal(self):
        s = self.session
        s.answer_all(self)
        s.proc.send_signal(signal.SIGTERM)
        self.assertEqual(s.finish(), -signal.SIGTERM)
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_end_of_input_is_shown_before_the_pause(self):
        s = self.session
        s.expect(QUESTIONS[0])
        s.type(b"abc\r")
        s.expect(b'blad: poczatek przedzialu: "abc" nie jest liczba\r\n' + QUESTIONS[0])
        # Ctrl+D still ends the program; the same blank line before the prompt
        # as after an estimate.
        s.type(b"\x04")
        s.expect(b"blad: poczatek przedzialu: brak odpowiedzi, wejscie sie skonczylo\r\n\r\n"
                 + PROMPT)
        s.assert_waiting(self)
        s.type(b" ")
        self.assertEqual(s.finish(), 1)
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)


class AskAgain(unittest.TestCase):
    """At a console a refused answer is told and its question asked again."""

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def refused(self, typed, message, asked_again):
        s = self.session
        s.type(typed)
        s.expect(message + b"\r\n" + asked_again)
        s.assert_waiting(self)

    def finish_with(self, estimate):
        s = self.session
        s.expect(b"pole pod krzywa w podanym przedziale wynosi:\r\n" + estimate + b"\r\n\r\n"
                 + PROMPT)
        s.type(b"x")
        self.assertEqual(s.finish(), 0)
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_a_slip_is_mended_without_starting_over(self):
        s = self.session
        s.expect(QUESTIONS[0])
        self.refused(b"2,5\r", b'blad: poczatek przedzialu: "2,5" ma przecinek dziesietny;'
                     b" uzyj kropki, np. 0.5 zamiast 0,5", QUESTIONS[0])
        s.type(b"0\r")
        s.expect(QUESTIONS[1])
        s.type(b"pi\r")
        s.expect(QUESTIONS[2])
        s.type(b"1000\r")
        # 0 to pi in 1000 midpoints: 2 + pi^2 / (12 10^6) = 2.0000008, by the
        # rule's error term; six digits show 2.
        self.finish_with(b"2")

    def test_each_question_is_asked_again_after_its_own_slip(self):
        s = self.session
        s.expect(QUESTIONS[0])
        s.type(b"0\r")
        s.expect(QUESTIONS[1])
        self.refused(b"1x\r", b'blad: koniec przedzialu: "1x" nie jest liczba', QUESTIONS[1])
        s.type(b"1\r")
        s.expect(QUESTIONS[2])
        self.refused(b"0\r", b'blad: liczba przedzialow: "0" nie jest dodatnia;'
                     b" podaj liczbe wieksza od zera, np. 100", QUESTIONS[2])
        self.refused(b"1 000\r", b'blad: liczba przedzialow: "1 000" ma spacje w srodku;'
                     b" liczby pisz bez spacji: 1000, nie 1 000", QUESTIONS[2])
        s.type(b"4\r")
        self.finish_with(b"0.460897")

    def test_limits_refused_as_a_pair_are_both_asked_again(self):
        s = self.session
        s.expect(QUESTIONS[0])
        s.type(b"1\r")
        s.expect(QUESTIONS[1])
        self.refused(b"0\r", b'blad: koniec przedzialu: "0" jest mniejszy niz poczatek "1";'
                     b" podaj mniejsza liczbe jako poczatek: od 0 do 1", QUESTIONS[0])
        s.type(b"0 1 4\r")
        self.finish_with(b"0.460897")

    def test_the_rest_of_a_refused_line_is_dropped(self):
        s = self.session
        s.expect(QUESTIONS[0])
        # Not "1" and "4" for the next questions: the line was a mistake.
        self.refused(b"abc 1 4\r", b'blad: poczatek przedzialu: "abc" nie jest liczba',
                     QUESTIONS[0])
        s.type(b"0 1 4 5\r")
        s.expect(b'blad: liczba przedzialow: po "4" zostalo jeszcze "5"; na kazde pytanie'
                 b" podaj jedna liczbe, bez spacji w srodku (1000, nie 1 000)\r\n" + QUESTIONS[2])
        s.assert_waiting(self)
        s.type(b"4\r")
        self.finish_with(b"0.460897")

    def test_ctrl_d_after_a_slip_still_ends_the_program(self):
        s = self.session
        s.expect(QUESTIONS[0])
        s.type(b"0 1\r")
        s.expect(QUESTIONS[2])
        self.refused(b"-1\r", b'blad: liczba przedzialow: "-1" nie jest dodatnia;'
                     b" podaj liczbe wieksza od zera, np. 100", QUESTIONS[2])
        s.type(b"\x04")
        s.expect(b"brak odpowiedzi, wejscie sie skonczylo\r\n\r\n" + PROMPT)
        s.type(b"x")
        self.assertEqual(s.finish(), 1)
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_a_run_whose_step_stalls_asks_for_the_count_again(self):
        s = self.session
        s.expect(QUESTIONS[0])
        s.type(b"0 1e10 1e19\r")
        s.expect(b"pole pod krzywa w podanym przedziale wynosi:\r\n")
        s.expect(b"blad: krok 1e-09 = (koniec - poczatek) / liczba przedzialow ginie w"
                 b" zaokragleniu: punkt podzialu przestaje sie przesuwac, wiec wyniku nie ma;"
                 b" zmniejsz liczbe przedzialow albo przesun przedzial blizej zera\r\n"
                 + QUESTIONS[2], seconds=60)
        s.assert_waiting(self)
        s.type(b"4\r")
        # Midpoints 1.25e9, 3.75e9, 6.25e9, 8.75e9, each 2.5e9 wide: mpmath
        # gives 6.3422e9 for the sum of the rectangles.
        self.finish_with(b"6.3422e+09")

    def test_piped_output_ends_at_the_first_slip(self):
        """A terminal for input but a pipe for output: nobody may be reading."""
        s = Session(stdout=subprocess.PIPE)
        self.addCleanup(s.proc.stdout.close)
        self.addCleanup(s.close)
        s.type(b"abc\r0 1 4\r")
        s.expect(b'blad: poczatek przedzialu: "abc" nie jest liczba\r\n')
        self.assertEqual(s.finish(), 1)
        self.assertEqual(s.proc.stdout.read(), QUESTIONS[0].replace(b"\r\n", b"\n"))


# A count the one-day refusal lets through from 0 to 1000: hours of work on
# any machine, so a run a test needs long is long by its count, and
# the test ends it (Ctrl+C, a signal) once it has seen what it needs.
ENDLESS = b"3e14"
# A run whose end a test needs: some six thousand progress reports (one every
# 16384 samples), a fraction of a second of work.  The quiet second before
# the progress line is drawn is passed by holding the program's output
# (hold_until_quiet_start), not by the work's length.
REPORTED = b"1e8"
# Terminal flow control (IXON): the program's next write to a stopped
# terminal waits until it is started again.
STOP_OUTPUT = b"\x13"
START_OUTPUT = b"\x11"
# The progress line's quiet start, and a little more.
QUIET_START_SECONDS = 1.1
# Linux's number of the write system call, for blocked_in_write.
WRITE_CALL = {"x86_64": 1, "aarch64": 64, "riscv64": 64, "i686": 4, "armv7l": 4}


def blocked_in_write(pid, fd):
    """Whether the program's main thread waits in a write to `fd`."""
    try:
        with open(f"/proc/{pid}/syscall") as call:
            fields = call.read().split()
    except OSError:
        return False
    return (len(fields) > 1 and fields[0] == str(WRITE_CALL[os.uname().machine])
            and int(fields[1], 16) == fd)


def hold_until_quiet_start(s):
    """With the program held in writing its heading to the terminal, whose
    output is stopped, lets the quiet second pass and starts the output
    again.  Since the progress line's clock starts before the heading is
    written, the run's first progress report draws the line, whatever the
    machine's speed; a late wake-up only holds it longer."""
    time.sleep(QUIET_START_SECONDS)
    s.type(START_OUTPUT)


def answer_held(s, count):
    """Answers 0, 1000, `count`, with the heading held past the quiet start.

    The last answer is typed unechoed: an echo held by the stopped output
    would come out whenever the terminal gets to it, maybe after the heading.
    Echo is on again before the program sets the terminal for the run."""
    s.answer_quickly((b"0\r", b"1000\r"))
    s.expect(QUESTIONS[2])
    settings = termios.tcgetattr(s.slave)
    unechoed = list(settings)
    unechoed[3] &= ~termios.ECHO
    termios.tcsetattr(s.slave, termios.TCSANOW, unechoed)
    s.type(STOP_OUTPUT + count + b"\r")
    if not wait_for(lambda: blocked_in_write(s.proc.pid, 1)):
        raise AssertionError(f"the heading was never held; the screen: {s.seen!r}")
    termios.tcsetattr(s.slave, termios.TCSANOW, settings)
    hold_until_quiet_start(s)
    s.expect(HEADING.encode() + b"\r\n")


def terminal_input_queued(fd):
    """Bytes of whole lines typed on the terminal `fd` and not yet read."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class SecondTerminal:
    """A terminal of its own for the program's standard error."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        os.set_blocking(self.master, False)

    def close(self):
        os.close(self.master)
        os.close(self.slave)

    def shown(self):
        """All it has been sent so far."""
        seen = b""
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except (BlockingIOError, OSError):
                return seen
            if not chunk:
                return seen
            seen += chunk


class LongRun(unittest.TestCase):
    def test_progress_shows_on_a_terminal_and_is_erased_before_the_estimate(self):
        s = Session()
        self.addCleanup(s.close)
        answer_held(s, REPORTED)
        screen = s.expect(PROMPT, seconds=300)
        self.assertRegex(screen, rb"\rliczenie: \d+%, zostalo okolo [^\r\n]+")
        lines = render(screen)
        self.assertRegex(lines[0], r"^\d+(\.\d+)?$", "the estimate line is not clean")
        self.assertEqual(lines[1:], ["", ""])
        s.type(b"x")
        self.assertEqual(s.finish(), 0)

    def test_piped_standard_error_gets_nothing(self):
        s = Session(stderr=subprocess.PIPE)
        self.addCleanup(s.proc.stderr.close)
        self.addCleanup(s.close)
        # Past the quiet start, as in the run above that draws the line.
        answer_held(s, REPORTED)
        s.expect(PROMPT, seconds=300)
        s.type(b"x")
        self.assertEqual(s.finish(), 0)
        self.assertEqual(s.proc.stderr.read(), b"")

    def test_ctrl_c_ends_a_long_run_at_once_and_says_so_under_the_heading(self):
        s = Session()
        self.addCleanup(s.close)
        s.answer_quickly((b"0\r", b"1000\r", ENDLESS + b"\r"))
        screen = s.expect(b"liczenie: ", seconds=60) + b"liczenie: "
        s.type(b"\x03")
        self.assertEqual(s.finish(), -signal.SIGINT)
        screen += s.seen
        self.assertEqual(render(screen)[-3:], [HEADING, INTERRUPTED, ""],
                         f"the screen: {screen!r}")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_ctrl_c_before_the_progress_line_shows_says_so_too(self):
        s = Session()
        self.addCleanup(s.close)
        s.answer_quickly((b"0\r", b"1000\r", ENDLESS + b"\r"))
        screen = s.expect(HEADING.encode()) + HEADING.encode()
        s.type(b"\x03")
        self.assertEqual(s.finish(), -signal.SIGINT)
        screen += s.seen
        self.assertEqual(render(screen)[-3:], [HEADING, INTERRUPTED, ""],
                         f"the screen: {screen!r}")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_narrowed_terminal_gets_a_shorter_line_and_a_clean_screen(self):
        s = Session()
        self.addCleanup(s.close)
        s.resize(80)
        s.answer_quickly((b"0\r", b"1000\r", ENDLESS + b"\r"))
        s.expect(b"pole pod krzywa w podanym przedziale wynosi:\r\n")
        screen = s.expect(b"liczenie: ", seconds=60) + b"liczenie: "
        # Right after a redraw, so that the next one is drawn at the new width.
        s.resize(20)
        resized_at = len(screen) + len(s.seen)
        screen += s.seen
        s.seen = b""
        # The short form: the share done and the time left (hours at least).
        shorter = re.compile(rb"\r\d+%, (\d|ponad rok)")
        end = time.monotonic() + 60
        while not shorter.search(s.seen) and time.monotonic() < end:
            s.read_for(end - time.monotonic())
        self.assertRegex(s.seen, shorter, "no shorter line after the terminal was narrowed")
        s.type(b"\x03")
        self.assertEqual(s.finish(), -signal.SIGINT)
        screen += s.seen
        # Over the line, the note as wrapped at 20 columns.
        self.assertEqual(render(screen, 80, (resized_at, 20)),
                         [INTERRUPTED[:20], INTERRUPTED[20:], ""],
                         f"debris on the screen: {screen!r}")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_keys_typed_during_the_run_leave_nothing_behind(self):
        # The progress line on a terminal of its own, whose output is stopped:
        # the run waits at its first progress report, with the keyboard
        # quiet, for as long as the keys take to be typed.
        line = SecondTerminal()
        self.addCleanup(line.close)
        s = Session(stderr=line.slave)
        self.addCleanup(s.close)
        os.write(line.master, STOP_OUTPUT)
        answer_held(s, REPORTED)
        if not wait_for(lambda: blocked_in_write(s.proc.pid, 2)):
            raise AssertionError(f"no progress line was drawn; the screen: {s.seen!r}")
        echo_during_the_run = echoes(s)
        s.type(b"abc\rdef")
        # Taken in by the terminal while the program still runs.
        self.assertTrue(wait_for(lambda: terminal_input_queued(s.slave) >= 4))
        os.write(line.master, START_OUTPUT)
        screen = s.expect(PROMPT, seconds=300)
        self.assertFalse(echo_during_the_run, "keys typed during the run were echoed")
        self.assert_only_the_estimate(render(screen))
        s.assert_waiting(self)
        s.type(b"x")
        self.assertEqual(s.finish(), 0)
        progress = line.shown()
        self.assertIn(b"liczenie: ", progress)
        self.assertEqual([row.strip() for row in render(progress)], [""],
                         f"the progress line was left: {progress!r}")
        self.assertEqual(s.pending_input(), b"")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def assert_only_the_estimate(self, lines):
        self.assertRegex(lines[0], r"^\d+(\.\d+)?$", f"debris on the screen: {lines}")
        self.assertEqual(lines[1:], ["", ""], f"debris on the screen: {lines}")


def echoes(s):
    return bool(termios.tcgetattr(s.slave)[3] & termios.ECHO)


def process_state(pid):
    """The one-letter state of a process: R, S, T (stopped), ..."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rpartition(")")[2].split()[0]


def wait_for(condition, seconds=10):
    end = time.monotonic() + seconds
    while not condition() and time.monotonic() < end:
        time.sleep(0.02)
    return condition()


class CommandLineRun(unittest.TestCase):
    def test_ctrl_c_blanks_the_line_and_ends_by_the_signal(self):
        s = Session(args=("0", "1000", ENDLESS.decode()))
        self.addCleanup(s.close)
        screen = s.expect(b"liczenie: ", seconds=60) + b"liczenie: "
        # The keyboard is quieted right after the line is first drawn.
        self.assertTrue(wait_for(lambda: not echoes(s)), "keys typed during the run would be echoed")
        s.type(b"\x03")
        # The shell sees 128 + SIGINT = 130 for a program ended by the signal.
        self.assertEqual(s.finish(), -signal.SIGINT)
        screen += s.seen
        self.assertEqual([line.strip() for line in render(screen)], [""],
                         f"the progress line was left: {screen!r}")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)

    def test_keys_typed_during_a_long_run_are_kept_off_the_screen(self):
        s = Session(args=("0", "1000", ENDLESS.decode()))
        self.addCleanup(s.close)
        screen = s.expect(b"liczenie: ", seconds=60) + b"liczenie: "
        self.assertTrue(wait_for(lambda: not echoes(s)), "keys typed during the run would be echoed")
        s.type(b"abc\r")
        # Taken in by the terminal (and echoed, if at all) while the program
        # runs; then a termination signal, which does not flush the screen as
        # Ctrl+C does.
        self.assertTrue(wait_for(lambda: terminal_input_queued(s.slave) >= 4))
        s.proc.send_signal(signal.SIGTERM)
        self.assertEqual(s.finish(), -signal.SIGTERM)
        screen += s.seen
        self.assertEqual([line.strip() for line in render(screen)], [""],
                         f"debris on the screen: {screen!r}")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)


class Stop(unittest.TestCase):
    def test_ctrl_z_gives_the_terminal_back_while_stopped(self):
        s = Session(job_control=True)
        self.addCleanup(s.close)
        s.answer_quickly((b"0\r", b"1000\r", ENDLESS + b"\r"))
        s.expect(b"liczenie: ", seconds=60)
        self.assertTrue(wait_for(lambda: not echoes(s)))
        s.type(b"\x1a")
        self.assertTrue(wait_for(lambda: process_state(s.job) == "T"), "Ctrl+Z did not stop it")
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before,
                         "the terminal is not the user's while the program is stopped")
        os.kill(s.job, signal.SIGCONT)
        self.assertTrue(wait_for(lambda: not echoes(s)),
                        "the terminal was not set again when the program went on")
        self.assertNotEqual(process_state(s.job), "T")
        s.type(b"\x03")
        self.assertEqual(s.finish(), -signal.SIGINT)
        self.assertEqual(termios.tcgetattr(s.slave), s.settings_before)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
