#include "terminal_guard_posix.hpp"

#include <atomic>
#include <cerrno>

#include <unistd.h>

namespace calkowanie {

namespace {

// The terminal as the user had it, and as the program set it; read by the
// signal handlers, which may run at any moment while the terminal is changed.
termios original_terminal;
termios running_terminal;
std::atomic<bool> running_set{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The actions the guard replaced, for the handlers to pass signals on to.
struct sigaction stop_action_before;
struct sigaction continue_action_before;

void restore_terminal()
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &original_terminal);
}

bool in_foreground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Before a signal that ends the program takes its course.
void restore_on_ending(int)
{
    restore_terminal();
}

// Ctrl+Z: the user's terminal while the program is stopped (keys echo in
// the shell), the program's again when it is continued in the foreground.
extern "C" void restore_while_stopped(int)
{
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &original_terminal);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop_action_before, &ours);
    std::raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // The stop itself, until SIGCONT.
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (running_set.load() && in_foreground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &running_terminal);
    }
    errno = saved_errno;
}

// Also after a stop that could not be caught (SIGSTOP): the shell may have
// put its own settings back meanwhile.
extern "C" void set_again_on_continue(int)
{
    const int saved_errno = errno;
    if (running_set.load() && in_foreground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &running_terminal);
    }
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), struct sigaction& before)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, nullptr, &before);
    // Signals the user has chosen to ignore stay ignored.
    if (before.sa_handler != SIG_IGN) {
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

terminal_guard::terminal_guard()
    : active_(isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &original_terminal) == 0)
{
    if (!active_) {
        return;
    }
    running_set.store(false);
    ending_cleanup_.emplace(restore_on_ending);
    install(SIGTSTP, restore_while_stopped, stop_action_before);
    install(SIGCONT, set_again_on_continue, continue_action_before);
}

terminal_guard::~terminal_guard()
{
    if (!active_) {
        return;
    }
    sigaction(SIGCONT, &continue_action_before, nullptr);
    sigaction(SIGTSTP, &stop_action_before, nullptr);
    running_set.store(false);
    restore_terminal();
    ending_cleanup_.reset();
}

const termios& terminal_guard::original() const
{
    return original_terminal;
}

void terminal_guard::apply(const termios& settings, int when) const
{
    running_set.store(false);
    running_terminal = settings;
    running_set.store(true);
    tcsetattr(STDIN_FILENO, when, &settings);
}

bool terminal_guard::ignored(int signal_number) const
{
    return ending_signal_ignored(signal_number);
}

}  // namespace calkowanie
