#include "calkowanie/pause.hpp"

#include "terminal_guard_posix.hpp"

#include <cerrno>
#include <csignal>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace calkowanie {

namespace {

void end_by_signal(int signal_number)
{
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Several bytes of one key may trickle in; an escape sequence is swallowed
// whole so that its tail is not taken by the shell as typed text.
void swallow_escape_tail(const terminal_guard& terminal)
{
    termios brief = terminal.original();
    brief.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    brief.c_cc[VMIN] = 0;
    brief.c_cc[VTIME] = 1;
    terminal.apply(brief, TCSANOW);
    char rest[32];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
}

// The first byte of the key pressed, or -1 when the terminal went away.
int read_key(const terminal_guard& terminal)
{
    char key[32];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, key, sizeof key);
        if (got > 0) {
            if (got == 1 && key[0] == '\x1b') {
                swallow_escape_tail(terminal);
            }
            return static_cast<unsigned char>(key[0]);
        }
        if (got == 0 || errno != EINTR) {
            return -1;
        }
    }
}

}  // namespace

void pause_before_exit(pause_after what)
{
    std::cout.flush();
    if (!isatty(STDOUT_FILENO)) {
        return;
    }
    int key = -1;
    termios original{};
    bool interrupt_ignored = false;
    bool quit_ignored = false;
    {
        const terminal_guard terminal;
        if (!terminal.active()) {
            return;
        }
        original = terminal.original();
        interrupt_ignored = terminal.ignored(SIGINT);
        quit_ignored = terminal.ignored(SIGQUIT);

        // Ctrl+C arrives as a byte rather than a signal, so the terminal can
        // be put back before the program ends the way Ctrl+C would end it.
        termios one_key = original;
        one_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        one_key.c_cc[VMIN] = 1;
        one_key.c_cc[VTIME] = 0;
        // TCSAFLUSH: keys pressed while the sum was computed do not count;
        // any key pressed once the prompt is on the screen does.
        terminal.apply(one_key, TCSAFLUSH);

        if (what == pause_after::error) {
            std::cout << '\n';
        }
        std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . ." << std::flush;
        key = read_key(terminal);
    }
    std::cout << '\n' << std::flush;

    if (key == original.c_cc[VINTR] && !interrupt_ignored) {
        end_by_signal(SIGINT);
    }
    if (key == original.c_cc[VQUIT] && !quit_ignored) {
        end_by_signal(SIGQUIT);
    }
}

}  // namespace calkowanie
