#!/usr/bin/env python3
"""The Windows program at wine's console, as a person at a console would use it.

Usage: wine_console_test.py TMUX WINE PROGRAM

wine gives a program started from a terminal a console of its own, drawn on
that terminal; a terminal multiplexer (tmux, on a server of this test's own)
supplies the terminal, takes the keys and shows the screen as drawn.  The
wine prefix comes from the environment (WINEPREFIX), as for the other wine
tests.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TMUX = WINE = PROGRAM = None
QUESTIONS = [
    "od ktorego miejsca chcesz calkowac?",
    "do ktorego miejsca chcesz calkowac?",
    "podaj na ile przedialow ma byc podzielona funkcja (dokladnosc calkowania)",
]
# PAUSE's prompt as wine's command processor writes it.
PAUSE = "Press any key to continue"
SECONDS = 60


class Console:
    """The program in a window of a tmux server that only this test uses."""

    def __init__(self):
        # The server's socket in a folder of its own, removed at the end.
        self.folder = tempfile.mkdtemp(prefix="calkowanie-wine-console-")
        self.socket = os.path.join(self.folder, "tmux")
        # On a terminal Ctrl+Z would stop wine itself (SIGTSTP); at the
        # Windows console it is a key, so the terminal is told to pass it on.
        command = (f"stty susp undef; {shlex.quote(WINE)} {shlex.quote(PROGRAM)};"
                   " echo \"status $?\"; sleep 600")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "120", "-y", "50",
                  "-s", "dialogue", command)

    def tmux(self, *arguments):
        return subprocess.run([TMUX, "-S", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run([TMUX, "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "dialogue")

    def wait_for(self, text, count=1):
        """Waits until `text` is on the screen `count` times; returns the screen."""
        end = time.monotonic() + SECONDS
        while time.monotonic() < end:
            screen = self.screen()
            if screen.count(text) >= count:
                return screen
            time.sleep(0.2)
        raise AssertionError(f"never shown {count} times: {text!r}; the screen:\n{self.screen()}")

    def type_line(self, text):
        self.tmux("send-keys", "-t", "dialogue", "-l", text)
        self.tmux("send-keys", "-t", "dialogue", "Enter")

    def press(self, key):
        self.tmux("send-keys", "-t", "dialogue", key)


class WineConsole(unittest.TestCase):
    def setUp(self):
        self.console = Console()
        self.addCleanup(self.console.close)

    def test_a_slip_is_mended_without_starting_over(self):
        c = self.console
        c.wait_for(QUESTIONS[0])
        c.type_line("2,5")
        c.wait_for('blad: poczatek przedzialu: "2,5" ma przecinek dziesietny;'
                   " uzyj kropki, np. 0.5 zamiast 0,5")
        c.wait_for(QUESTIONS[0], count=2)
        c.type_line("0")
        c.wait_for(QUESTIONS[1])
        c.type_line("pi")
        c.wait_for(QUESTIONS[2])
        c.type_line("1000")
        # 0 to pi in 1000 midpoints: 2 + pi^2 / (12 10^6), six digits show 2.
        screen = c.wait_for(PAUSE)
        self.assertIn("pole pod krzywa w podanym przedziale wynosi:\n2\n", screen)
        c.press("x")
        c.wait_for("status 0")

    def test_ctrl_z_then_enter_still_ends_the_program(self):
        c = self.console
        c.wait_for(QUESTIONS[0])
        c.type_line("0 1")
        c.wait_for(QUESTIONS[2])
        c.type_line("1 000")
        c.wait_for('blad: liczba przedzialow: "1 000" ma spacje w srodku;'
                   " liczby pisz bez spacji: 1000, nie 1 000")
        c.wait_for(QUESTIONS[2], count=2)
        c.press("C-z")
        c.press("Enter")
        c.wait_for("brak odpowiedzi, wejscie sie skonczylo")
        c.wait_for(PAUSE)
        c.press("x")
        c.wait_for("status 1")


if __name__ == "__main__":
    TMUX, WINE, PROGRAM = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
