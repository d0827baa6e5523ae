#!/usr/bin/env python3
"""Ctrl+C during a long run of the Windows program, on a terminal under wine.

Usage: wine_ctrl_c_test.py WINE PROGRAM.exe

The program must end as the console's own Ctrl+C handler ends a program,
with STATUS_CONTROL_C_EXIT (0xC000013A; wine passes on its low byte, 0x3a),
and blank its progress line first.  wine used to end it with status 0.
A run on the command line leaves nothing on the screen; a run of the
dialogue says, under its result's heading, that it was stopped.
"""
import fcntl
import os
import re
import select
import subprocess
import sys
import termios
import time

# until_exit.py is shared by the tests of several folders: it sits in tests/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from until_exit import ATTEMPTS_UNDER_WINE, WINE_LOADER_RACE, WINE_LOADER_STATUS  # noqa: E402

STATUS_CONTROL_C_EXIT = 0xC000013A
# Hours of work on any machine (a count from 0 to 1000 that the one-day
# refusal lets through): the run is long by its count, and Ctrl+C
# comes once the progress line shows.
SECONDS_FOR_THE_LINE = 60
LONG_RUN = ["0", "1000", "3e14"]
HEADING = b"pole pod krzywa w podanym przedziale wynosi:"
INTERRUPTED = b"liczenie przerwane (ctrl+c)"
QUESTIONS = [b"od ktorego miejsca chcesz calkowac?", b"do ktorego miejsca chcesz calkowac?",
             b"podaj na ile przedialow ma byc podzielona funkcja (dokladnosc calkowania)"]


def screen_lines(screen):
    """The lines as a terminal shows them: carriage returns and "erase to
    the end of the line" obeyed, wine's other escapes (cursor on/off) left
    out, and the terminal's own echo of the key ("^C"), which may come after
    the blanking, dropped."""
    lines = []
    line = []
    column = 0
    for token in re.findall(rb"\x1b\[[0-9;?]*[A-Za-z]|\r\n|\r|\n|.", screen, re.S):
        if token in (b"\r\n", b"\n"):
            lines.append(line)
            line, column = [], 0
        elif token == b"\r":
            column = 0
        elif token == b"\x1b[K":
            del line[column:]
        elif token.startswith(b"\x1b["):
            if token.endswith(b"C"):  # cursor forward
                column += int(token[2:-1] or b"1")
        else:
            # wine's console moves over blanks rather than writing them.
            line.extend([b" "] * (column - len(line)))
            line[column:column + 1] = [token]
            column += 1
    lines.append(line)
    return [b"".join(line).replace(b"\x00", b" ").replace(b"^C", b"").strip()
            for line in lines]


def run_with_ctrl_c(wine, program, arguments, answers):
    """Starts a long run on a new terminal, typing each of `answers` once its
    question shows, presses Ctrl+C once the progress line shows, and
    returns the status (None if it did not end) and all the terminal showed."""
    master, slave = os.openpty()
    # Enter comes as a carriage return, as from a keyboard, even before wine
    # has set the terminal for its console (the terminal would make it a
    # line feed, which wine's console takes for an ordinary key).
    settings = termios.tcgetattr(slave)
    settings[0] &= ~termios.ICRNL
    termios.tcsetattr(slave, termios.TCSANOW, settings)
    run = subprocess.Popen([wine, program, *arguments], stdin=slave, stdout=slave,
                           stderr=slave, start_new_session=True,
                           preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    screen = b""

    def read_for(seconds, until=lambda: False):
        nonlocal screen
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0 and not until():
            if not select.select([master], [], [], left)[0]:
                break
            try:
                screen += os.read(master, 4096)
            except OSError:
                break

    for question, answer in zip(QUESTIONS, answers):
        read_for(60, until=lambda: question in screen_lines(screen))
        os.write(master, answer.encode() + b"\r")
    read_for(SECONDS_FOR_THE_LINE, until=lambda: b"%" in screen)
    os.write(master, b"\x03")
    try:
        run.wait(timeout=30)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
        return None, screen
    read_for(0.5)
    os.close(master)
    os.close(slave)
    return run.returncode, screen


def check(wine, program, arguments, answers, lines_left):
    """Runs it and checks the status and the last lines left on the screen."""
    for attempt in range(1, ATTEMPTS_UNDER_WINE + 1):
        status, screen = run_with_ctrl_c(wine, program, arguments, answers)
        spoiled = status == WINE_LOADER_STATUS and WINE_LOADER_RACE in screen
        if not spoiled or attempt == ATTEMPTS_UNDER_WINE:
            break
        print("wine's loader failed at exit; the run is made again")
    if status is None:
        print("no end after Ctrl+C")
        return False
    ok = True
    if status != STATUS_CONTROL_C_EXIT & 0xFF:
        print(f"status {status}, expected {STATUS_CONTROL_C_EXIT & 0xFF}"
              f" (STATUS_CONTROL_C_EXIT); the screen: {screen[-300:]!r}")
        ok = False
    if b"%" not in screen:
        print(f"no progress line shown before Ctrl+C: {screen[-300:]!r}")
        ok = False
    # The cursor's row, below them, is left empty.
    expected = lines_left + [b""]
    lines = screen_lines(screen)
    if lines[-len(expected):] != expected:
        print(f"the lines left on the screen: {lines[-3:]!r}, expected {expected!r}")
        ok = False
    return ok


def main():
    wine, program = sys.argv[1], sys.argv[2]
    print("the command line:")
    command_line = check(wine, program, LONG_RUN, [], [])
    print("the dialogue:")
    dialogue = check(wine, program, [], LONG_RUN, [HEADING, INTERRUPTED])
    return 0 if command_line and dialogue else 1


if __name__ == "__main__":
    sys.exit(main())
