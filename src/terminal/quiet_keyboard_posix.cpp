#include "calkowanie/quiet_keyboard.hpp"

#include "terminal_guard_posix.hpp"

#include <optional>

#include <unistd.h>

namespace calkowanie {

struct quiet_keyboard::state {
    std::optional<terminal_guard> terminal;
};

quiet_keyboard::quiet_keyboard() : state_(std::make_unique<state>())
{
    // A run in the background (calkowanie ... &) leaves the terminal to the
    // shell: changing it from there would stop the program (SIGTTOU).
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        return;
    }
    const terminal_guard& terminal = state_->terminal.emplace();
    if (!terminal.active()) {
        return;
    }
    termios no_echo = terminal.original();
    no_echo.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    terminal.apply(no_echo, TCSANOW);
}

quiet_keyboard::~quiet_keyboard() = default;

}  // namespace calkowanie
