// The terminal on standard input, kept as the user had it while the program
// changes its settings for a while.
#pragma once

#include "calkowanie/ending_signals.hpp"

#include <csignal>
#include <optional>

#include <termios.h>

namespace calkowanie {

class terminal_guard {
public:
    // Saves the terminal's settings and makes the signals that end a program
    // (Ctrl+C, Ctrl+\, termination, hang-up) put them back first, then take
    // their course as before.  Ctrl+Z puts them back while the program is
    // stopped, and a continue in the foreground sets the program's again.
    // Signals the user has chosen to ignore (nohup, say) stay ignored.
    // Inactive when standard input is not a terminal.
    terminal_guard();
    // Puts the settings back, dropping input that nobody has read (the rest
    // of a key, keys typed meanwhile), and the signal handlers.
    ~terminal_guard();

    terminal_guard(const terminal_guard&) = delete;
    terminal_guard& operator=(const terminal_guard&) = delete;

    bool active() const { return active_; }
    // The settings as they were; meaningful only when active.
    const termios& original() const;
    // Changes the settings; the guard still puts the saved ones back.
    void apply(const termios& settings, int when) const;
    // Whether the user had `signal_number` ignored before the guard began.
    bool ignored(int signal_number) const;

private:
    bool active_;
    std::optional<ending_signal_cleanup> ending_cleanup_;
};

// Whether the user has `signal_number` ignored, as it was before the ending
// signals' handler was set (ending_signals_posix.cpp).
bool ending_signal_ignored(int signal_number);

}  // namespace calkowanie
